// The on-screen pad: a <button> per key, named by its key, that types that key into the program as
// the keyboard does (a key event on the canvas, read by the same handler). Shown on touch screens,
// elsewhere behind the "on-screen keys" button. It holds every key the program's screens ask for;
// an arrow held down repeats; a key that ends the program asks to be tapped once more.
"use strict";

// label: what the button shows; name: its accessible name (the key); key and code: the key event;
// confirm: what it does, said when it asks to be tapped again.
var rfPadArrows = [
  { name: "Up", label: "▲", key: "ArrowUp", code: "ArrowUp" },
  { name: "Left", label: "◀", key: "ArrowLeft", code: "ArrowLeft" },
  { name: "Right", label: "▶", key: "ArrowRight", code: "ArrowRight" },
  { name: "Down", label: "▼", key: "ArrowDown", code: "ArrowDown" },
];

// A second tap of a key that asks within this long presses it.
var rfPadConfirmMs = 2000;
// A held arrow repeats after this long, then this often.
var rfPadRepeat = { delayMs: 400, everyMs: 110 };

function rfDigitKeys(last) {
  var keys = [];
  for (var d = 1; d <= last; ++d) keys.push({ name: String(d), key: String(d), code: "Digit" + d });
  return keys;
}

// The keys of each program's screens beside the arrows. rumblefort: any key at the logo and the
// scenes (Space), the five keys to bind (the arrows and Enter), the menu and the promotion (1-5),
// Q, which ends the game, and against the computer (`computer` in the address) D, which offers it a
// draw. pixsmith: the piece (1-6) and the set,
// its letters, the space bar to draw, Enter to save and end, Esc to end without saving.
function rfPadKeys(program, search) {
  var enter = { name: "Enter", key: "Enter", code: "Enter", wide: true };
  var space = { name: "Space", key: " ", code: "Space", wide: true };
  if (program === "pixsmith") {
    var letters = ["q", "w", "c", "p"].map(function (l) { return { name: l, key: l, code: "Key" + l.toUpperCase() }; });
    return [enter, space, { name: "Esc", key: "Escape", code: "Escape", confirm: "end pixsmith without saving" }]
      .concat(rfDigitKeys(6), letters);
  }
  var keys = [enter, space].concat(rfDigitKeys(5), [{ name: "Q", key: "Q", code: "KeyQ", shift: true, confirm: "quit" }]);
  if (new URLSearchParams(search).get("computer"))
    keys.push({ name: "D", key: "D", code: "KeyD", shift: true, confirm: "offer the computer a draw" });
  return keys;
}

(function () {
  var arrows = document.getElementById("pad-arrows");
  var keys = document.getElementById("pad-keys");
  var toggle = document.getElementById("pad-toggle");
  function press(entry) {
    if (!Module.rfAsking()) return;  // the program is not asking: the intro, say
    Module.canvas.focus();
    Module.canvas.dispatchEvent(new KeyboardEvent("keydown", {
      key: entry.key, code: entry.code, shiftKey: !!entry.shift, bubbles: true, cancelable: true,
    }));
  }
  // A key that ends the program: the first tap asks, a second one within rfPadConfirmMs presses it.
  var asking = null;
  var status = document.getElementById("status");
  function doneAsking() {
    clearTimeout(asking.timer);
    asking.button.classList.remove("asking");
    if (status.textContent === asking.said) status.textContent = asking.before;  // unless the page said more since
    asking = null;
  }
  function confirmOrAsk(entry, b) {
    var now = performance.now();
    var again = asking && asking.entry === entry && now - asking.at < rfPadConfirmMs;
    if (asking) doneAsking();
    if (again) return press(entry);
    b.classList.add("asking");
    var before = status.textContent;
    Module.rfSay("tap " + entry.name + " again to " + entry.confirm);
    asking = { entry: entry, button: b, at: now, before: before, said: status.textContent,
               timer: setTimeout(doneAsking, rfPadConfirmMs) };
  }
  function button(entry, area) {
    var b = document.createElement("button");
    b.type = "button";
    b.tabIndex = -1;  // the keyboard has its own keys: Tab walks the page's controls and the screen
    b.textContent = entry.label || entry.name;
    if (entry.label) b.setAttribute("aria-label", entry.name);
    b.className = "pad-key" + (entry.wide ? " wide" : "") + (area ? " " + area : "");
    var repeat = null;
    function stop() {
      if (repeat) clearTimeout(repeat);
      repeat = null;
      b.classList.remove("held");
    }
    // The canvas keeps the focus: a tap never moves it to the button, so the keyboard's keys
    // still go to the program and Enter never presses a focused pad button as well.
    b.addEventListener("pointerdown", function (event) {
      event.preventDefault();
      if (!area) return;
      // An arrow presses at once and repeats while held.
      stop();
      b.classList.add("held");
      press(entry);
      var again = function () { press(entry); repeat = setTimeout(again, rfPadRepeat.everyMs); };
      repeat = setTimeout(again, rfPadRepeat.delayMs);
    });
    ["pointerup", "pointercancel", "pointerleave"].forEach(function (type) { b.addEventListener(type, stop); });
    b.addEventListener("click", function (event) {
      if (area && event.detail > 0) return;  // pressed at pointerdown
      if (entry.confirm) confirmOrAsk(entry, b);
      else press(entry);
    });
    return b;
  }
  rfPadArrows.forEach(function (entry) { arrows.appendChild(button(entry, "arrow-" + entry.name.toLowerCase())); });
  var padKeys = rfPadKeys(rfProgram, location.search);
  padKeys.forEach(function (entry) { keys.appendChild(button(entry)); });
  // The keys' rows at three a row, for the style's smallest screens.
  var units = padKeys.reduce(function (n, entry) { return n + (entry.wide ? 2 : 1); }, 0);
  document.documentElement.style.setProperty("--rows", String(Math.ceil(units / 3)));

  function show(on) {
    arrows.hidden = keys.hidden = !on;
    document.body.classList.toggle("with-pad", on);
    toggle.setAttribute("aria-pressed", on ? "true" : "false");
  }
  var touch = window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  var chosen = null;
  try { chosen = localStorage.getItem("rumblefort-pad"); } catch (e) {}
  show(chosen === null ? touch : chosen === "on");
  toggle.addEventListener("click", function () {
    var on = arrows.hidden;
    show(on);
    try { localStorage.setItem("rumblefort-pad", on ? "on" : "off"); } catch (e) {}
    Module.canvas.focus();
  });
})();
