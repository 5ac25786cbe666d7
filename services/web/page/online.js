// A friend game in the browser: ?host[=CODE] or ?join=CODE, with &server=ws://HOST:PORT or
// wss://… (the broker's WebSocket listener), or a comma-separated list of them (the nodes of a
// cluster: the first that answers, and the next whenever the connection is lost). The program
// reads and judges every message; this script only carries them, through mqtt's browser bundle
// (mqtt.min.js, loaded before this file).
"use strict";

// The program's --host/--join/--server from the address; none for a game at one keyboard.
function rfOnlineArguments(search) {
  var params = new URLSearchParams(search);
  var args = [];
  if (params.has("host")) {
    args.push("--host");
    if (params.get("host")) args.push(params.get("host"));
  } else if (params.has("join")) {
    args.push("--join", params.get("join"));
  }
  if (args.length && params.get("server")) args.push("--server", params.get("server"));
  return args;
}

Module.arguments = Module.arguments.concat(rfOnlineArguments(location.search));
Module.rfOnline = (function () {
  var link = {
    state: 0,       // -1: no connection to be had; else how many times it has connected
    inbox: [],      // {topic, payload: Uint8Array}, taken by the program one at a time
    arrived: null,  // set while the program waits for a message
    client: null,
  };
  var id = null;
  link.clientId = function () {
    if (!id) {
      var bytes = new Uint8Array(8);
      crypto.getRandomValues(bytes);
      id = "rf-" + Array.from(bytes, function (b) { return b.toString(16).padStart(2, "0"); }).join("");
    }
    return id;
  };
  function wake() {
    if (link.arrived) link.arrived();
    if (Module.rfWake) Module.rfWake();
  }
  link.connect = function (list, willTopic, will, subscription) {
    if (typeof mqtt === "undefined") { link.state = -1; return; }
    var urls = list.split(",").map(function (u) { return u.trim(); });
    var at = 0;
    var client = mqtt.connect(urls[0], {
      clientId: link.clientId(), clean: true, protocolVersion: 4, reconnectPeriod: 2000, connectTimeout: 5000,
      will: { topic: willTopic, payload: will, qos: 1, retain: true },
      // Every try goes to the broker of the list whose turn it is.
      transformWsUrl: function () { return urls[at]; },
    });
    link.client = client;
    client.on("close", function () { at = (at + 1) % urls.length; });
    client.on("connect", function () {
      // At QoS 0, as the programs subscribe (on nats-server a QoS 1 subscription is a JetStream
      // consumer, which a lost node leaves unmade for a while).
      client.subscribe(subscription, { qos: 0 });
      link.state += 1;  // after a broken connection the program's seat says its messages again
      wake();
    });
    client.on("message", function (topic, payload) {
      if (link.inbox.length < 1000) link.inbox.push({ topic: topic, payload: new Uint8Array(payload) });
      wake();
    });
    client.on("error", function (error) { console.warn("online: " + error.message); wake(); });
  };
  link.publish = function (topic, text, retained) {
    if (link.client) link.client.publish(topic, text, { qos: 1, retain: retained });
  };
  // A new subscription brings the retained messages it matches (the broker may have dropped
  // them); left at once, so that the room's own subscription alone carries what comes next.
  link.fetchAgain = function (filters) {
    if (!link.client || !link.client.connected) return;
    link.client.subscribe(filters, { qos: 0 });
    link.client.unsubscribe(filters);
  };
  return link;
})();
