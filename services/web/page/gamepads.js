// Game controllers (the Gamepad API): the program reads their buttons at its keyboard polls
// (services/gamepad_keys.h maps them). The API has no events for buttons, so while a controller is
// connected the page looks at it once a frame, and wakes a program that sleeps waiting for a key
// when anything on it changed. A page that listens for controllers makes the browser poll the
// devices all the time (2-3 % of a core in chromium); a mere "gamepadconnected" listener starts
// that poll as surely as navigator.getGamepads() does, so the page listens only once the
// "game controller" button asked for it, and from then on at every visit.
"use strict";

(function () {
  var last = "";
  var looking = false;
  function connected() {
    var pads = navigator.getGamepads ? Array.prototype.slice.call(navigator.getGamepads()) : [];
    return pads.filter(function (p) { return p && p.connected; });
  }
  function state(pads) {
    return pads.map(function (p) {
      return p.buttons.map(function (b) { return b.pressed ? 1 : 0; }).join("") + ":" +
             p.axes.map(function (a) { return Math.round(a * 2); }).join(",");
    }).join("|");
  }
  function look() {
    var pads = connected();
    Module.rfGamepadsConnected = pads.length > 0;
    if (!Module.rfGamepadsConnected) { looking = false; return; }
    var now = state(pads);
    if (now !== last && Module.rfWake) Module.rfWake();
    last = now;
    requestAnimationFrame(look);
  }
  function plugged() {
    Module.rfGamepadsConnected = connected().length > 0;
    if (Module.rfGamepadsConnected && !looking) {
      looking = true;
      requestAnimationFrame(look);
    }
  }
  var toggle = document.getElementById("gamepad-toggle");
  var listening = false;
  function listen(on) {
    toggle.setAttribute("aria-pressed", on ? "true" : "false");
    if (on === listening) return;
    listening = on;
    if (on) {
      window.addEventListener("gamepadconnected", plugged);
      window.addEventListener("gamepaddisconnected", plugged);
      plugged();
    } else {
      window.removeEventListener("gamepadconnected", plugged);
      window.removeEventListener("gamepaddisconnected", plugged);
      Module.rfGamepadsConnected = false;
    }
  }
  var chosen = null;
  try { chosen = localStorage.getItem("rumblefort-gamepads"); } catch (e) {}
  listen(chosen === "on");
  toggle.addEventListener("click", function () {
    listen(!listening);
    try { localStorage.setItem("rumblefort-gamepads", listening ? "on" : "off"); } catch (e) {}
    Module.canvas.focus();
  });
})();
