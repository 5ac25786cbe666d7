// The on-screen pad: a <button> per key, named by its key, that types that key into the program as
// the keyboard does (a key event on the window, read by the same handler). Shown on touch screens,
// elsewhere behind the "on-screen keys" button.
"use strict";

// label: what the button shows; name: its accessible name (the key); key and code: the key event.
var rfPadArrows = [
  { name: "Up", label: "▲", key: "ArrowUp", code: "ArrowUp" },
  { name: "Left", label: "◀", key: "ArrowLeft", code: "ArrowLeft" },
  { name: "Right", label: "▶", key: "ArrowRight", code: "ArrowRight" },
  { name: "Down", label: "▼", key: "ArrowDown", code: "ArrowDown" },
];

function rfPadKeys(program) {
  var keys = [
    { name: "Enter", key: "Enter", code: "Enter", wide: true },
    { name: "Space", key: " ", code: "Space", wide: true },
    { name: "Esc", key: "Escape", code: "Escape" },
  ];
  for (var d = 1; d <= 5; ++d) keys.push({ name: String(d), key: String(d), code: "Digit" + d });
  var letters = program === "pixsmith" ? ["q", "w", "c", "p"] : ["Q"];
  letters.forEach(function (l) {
    keys.push({ name: l, key: l, code: "Key" + l.toUpperCase(), shift: l !== l.toLowerCase() });
  });
  return keys;
}

(function () {
  var arrows = document.getElementById("pad-arrows");
  var keys = document.getElementById("pad-keys");
  var toggle = document.getElementById("pad-toggle");
  function press(entry) {
    window.dispatchEvent(new KeyboardEvent("keydown", {
      key: entry.key, code: entry.code, shiftKey: !!entry.shift, bubbles: true, cancelable: true,
    }));
  }
  function button(entry, area) {
    var b = document.createElement("button");
    b.type = "button";
    b.textContent = entry.label || entry.name;
    if (entry.label) b.setAttribute("aria-label", entry.name);
    b.className = "pad-key" + (entry.wide ? " wide" : "") + (area ? " " + area : "");
    // The canvas keeps the focus: a tap never moves it to the button, so the keyboard's keys
    // still go to the program and Enter never presses a focused pad button as well.
    b.addEventListener("pointerdown", function (event) { event.preventDefault(); });
    b.addEventListener("click", function () { press(entry); });
    return b;
  }
  rfPadArrows.forEach(function (entry) { arrows.appendChild(button(entry, "arrow-" + entry.name.toLowerCase())); });
  rfPadKeys(rfProgram).forEach(function (entry) { keys.appendChild(button(entry)); });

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
