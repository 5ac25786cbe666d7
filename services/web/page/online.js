// A friend game in the browser: ?host[=INVITE] or ?join=INVITE, with &server=ws://HOST:PORT or
// wss://… (the broker's WebSocket listener), or a comma-separated list of them (the nodes of a
// cluster: the first that answers, and the next whenever the connection is lost). The program
// reads and judges every message; this script carries them, through mqtt's browser bundle
// (mqtt.min.js, loaded before this file), and keys, seals and opens them with WebCrypto exactly
// as the programs do with OpenSSL (online/seal_box.h): the room's id and key by HKDF-SHA-256 of
// the invite, every message sealed with AES-256-GCM, its topic the associated data.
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

var rfText = new TextEncoder();

// The room's id (32 hexadecimal digits) and its key, from an invite in its written form.
async function rfRoomSecret(invite) {
  var material = await crypto.subtle.importKey("raw", rfText.encode(invite.replace(/-/g, "")), "HKDF", false,
                                               ["deriveBits", "deriveKey"]);
  var salt = rfText.encode("rumblefort/2");
  var room = new Uint8Array(await crypto.subtle.deriveBits(
    { name: "HKDF", hash: "SHA-256", salt: salt, info: rfText.encode("room") }, material, 128));
  var key = await crypto.subtle.deriveKey({ name: "HKDF", hash: "SHA-256", salt: salt, info: rfText.encode("messages") },
                                          material, { name: "AES-GCM", length: 256 }, false, ["encrypt", "decrypt"]);
  return { room: Array.from(room, function (b) { return b.toString(16).padStart(2, "0"); }).join(""), key: key };
}

// The payload of `text` on `topic`: a fresh nonce (12 bytes), the sealed text and its tag (16).
async function rfSeal(key, topic, text) {
  var nonce = crypto.getRandomValues(new Uint8Array(12));
  var sealed = new Uint8Array(await crypto.subtle.encrypt(
    { name: "AES-GCM", iv: nonce, additionalData: rfText.encode(topic), tagLength: 128 }, key, rfText.encode(text)));
  var out = new Uint8Array(12 + sealed.length);
  out.set(nonce);
  out.set(sealed, 12);
  return out;
}

// The text (bytes) of a payload that came on `topic`; null when it does not open with this key.
async function rfOpen(key, topic, payload) {
  if (payload.length < 28 || payload.length > 1024) return null;
  try {
    return new Uint8Array(await crypto.subtle.decrypt(
      { name: "AES-GCM", iv: payload.subarray(0, 12), additionalData: rfText.encode(topic), tagLength: 128 },
      key, payload.subarray(12)));
  } catch (e) {
    return null;
  }
}

if (typeof module !== "undefined") module.exports = { rfRoomSecret: rfRoomSecret, rfSeal: rfSeal, rfOpen: rfOpen };

if (typeof Module !== "undefined") {
Module.arguments = Module.arguments.concat(rfOnlineArguments(location.search));
Module.rfOnline = (function () {
  var link = {
    state: 0,       // -1: no connection to be had; else how many times it has connected
    inbox: [],      // {topic, text: Uint8Array or null, empty}, taken by the program one at a time
    arrived: null,  // set while the program waits for a message
    client: null,
    room: "",       // the room's id, once derived from the invite
  };
  var id = null, key = null;
  // Sealing and opening take their turns: messages go and come in the order they were given.
  var sending = Promise.resolve(), reading = Promise.resolve();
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
  link.openRoom = function (invite) {
    rfRoomSecret(invite).then(function (secret) {
      key = secret.key;
      link.room = secret.room;
      wake();
    }, function (error) { console.warn("online: " + error.message); });
  };
  // A node of the list: its address without USER:PASSWORD@, and the user it names, else `user`.
  function node(url, user) {
    var m = /^(wss?:\/\/)(?:([^@\/:]*)(?::([^@\/]*))?@)?(.*)$/.exec(url);
    if (!m || m[2] === undefined) return { url: url, username: user, password: undefined };
    return { url: m[1] + m[4], username: m[2], password: m[3] };
  }
  link.connect = function (list, user, willTopic, willText, subscription) {
    if (typeof mqtt === "undefined" || !key) { link.state = -1; return; }
    var nodes = list.split(",").map(function (u) { return node(u.trim(), user); });
    var at = 0;
    // Each connection's will says its number: an earlier one's is a replay.
    function will(connection) {
      return rfSeal(key, willTopic, willText + connection).then(function (payload) {
        return { topic: willTopic, payload: payload, qos: 1, retain: true };
      });
    }
    will(1).then(function (first) {
      var client = mqtt.connect(nodes[0].url, {
        clientId: link.clientId(), username: nodes[0].username, password: nodes[0].password, clean: true,
        protocolVersion: 4, reconnectPeriod: 2000, connectTimeout: 5000, will: first,
        // Every try goes to the broker of the list whose turn it is.
        transformWsUrl: function () { return nodes[at].url; },
      });
      link.client = client;
      client.on("connect", function () {
        // At QoS 0, as the programs subscribe (on nats-server a QoS 1 subscription is a JetStream
        // consumer, which a lost node leaves unmade for a while).
        client.subscribe(subscription, { qos: 0 });
        link.state += 1;  // after a broken connection the program's seat says its messages again
        wake();
      });
      client.on("close", function () {
        at = (at + 1) % nodes.length;
        client.options.username = nodes[at].username;
        client.options.password = nodes[at].password;
        will(link.state + 1).then(function (next) { client.options.will = next; });
      });
      client.on("message", function (topic, payload) {
        var bytes = new Uint8Array(payload);
        reading = reading.then(function () {
          return bytes.length ? rfOpen(key, topic, bytes) : null;
        }).then(function (text) {
          if (link.inbox.length < 1000) link.inbox.push({ topic: topic, text: text, empty: bytes.length === 0 });
          wake();
        });
      });
      client.on("error", function (error) { console.warn("online: " + error.message); wake(); });
    });
  };
  link.publish = function (topic, text, retained) {
    sending = sending.then(function () {
      return text === "" ? new Uint8Array(0) : rfSeal(key, topic, text);
    }).then(function (payload) {
      if (link.client) link.client.publish(topic, payload, { qos: 1, retain: retained });
    });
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
}
