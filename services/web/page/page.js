// The page around one program: the canvas, the options of the address, the status line, the
// header's controls, the screenshot link, the full-screen button, where the keys go and taps on the
// screen. The program draws through Module.canvas. The other scripts (pad.js, gamepads.js,
// records.js, offline.js) add to Module before load.js starts the program.
"use strict";

// ?clock=HH:MM:SS[.ss] fixes the clock's start; ?lockstep=1 runs the clock as a headless run does
// and makes every keyboard poll wait for a key (for tests).
function rfPageOptions(search) {
  var params = new URLSearchParams(search);
  var clock = -1;
  var match = /^(\d\d):(\d\d):(\d\d(?:\.\d+)?)$/.exec(params.get("clock") || "");
  if (match && +match[1] < 24 && +match[2] < 60 && +match[3] < 60) clock = match[1] * 3600 + match[2] * 60 + +match[3];
  return { clock: clock, lockstep: params.get("lockstep") === "1" };
}

// ?computer=1|2|both&level=1..5: the computer plays those sides (the game's --computer, --level).
function rfProgramArguments(search) {
  var params = new URLSearchParams(search);
  var args = [];
  if (params.get("computer")) args.push("--computer", params.get("computer"));
  if (params.get("level")) args.push("--level", params.get("level"));
  return args;
}

function rfStamp(date) {
  function two(n) { return String(n).padStart(2, "0"); }
  return "" + date.getFullYear() + two(date.getMonth() + 1) + two(date.getDate()) + "-" +
         two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
}

var Module = (function () {
  var canvas = document.getElementById("screen");
  var status = document.getElementById("status");
  // A page opened as a file cannot load its program (browsers fetch nothing from file: addresses).
  var asFile = location.protocol === "file:";
  var fileMessage = "this page must be served over HTTP: run `make serve-web` and open http://127.0.0.1:8000/";
  function say(text) { status.textContent = asFile ? fileMessage : text; }
  var module = {
    canvas: canvas,
    rfPage: rfPageOptions(location.search),
    arguments: rfProgramArguments(location.search),
    rfSay: say,
    // The programs and their data have content-hashed names (rfFiles, written by make_site.py).
    locateFile: function (name, prefix) { return (prefix || "") + ((window.rfFiles && rfFiles[name]) || name); },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) say(text); },
    rfFilesStoredHooks: [],
    onFilesStored: function (paths) { module.rfFilesStoredHooks.forEach(function (hook) { hook(paths); }); },
    rfStartHooks: [],
    onFrame: function (frame) {
      if (module.rfFirstFrameMs === undefined) {
        module.rfFirstFrameMs = performance.now();  // since the page was asked for
        say("");
        canvas.focus();
        module.rfStartHooks.forEach(function (hook) { hook(frame); });
      }
    },
    onExit: function (status) { say(status === 0 ? "ended; reload to start again" : "ended with status " + status); },
    onAbort: function (what) { say("stopped: " + what); },
  };
  if (asFile) say(fileMessage);
  // The program asks for a key: it waits at a keyboard poll, or polled a moment ago (a loop that
  // polls between drawing). The pad's keys and taps on the screen count only then: those made
  // during the intro, say, are dropped (the keyboard's keys wait in its buffer, as they did).
  module.rfAsking = function () {
    return !!(module.rfWake || module.rfWaiting) ||
           (module.rfAskedAt !== undefined && performance.now() - module.rfAskedAt < 250);
  };
  // The screenshot: the screen as a PNG of its own pixels, named like the desktop's Print Screen files.
  document.getElementById("screenshot").addEventListener("click", function (event) {
    event.currentTarget.download = rfProgram + "-" + rfStamp(new Date()) + ".png";
    event.currentTarget.href = canvas.toDataURL("image/png");
  });
  document.getElementById("fullscreen").addEventListener("click", function () {
    document.getElementById("display").requestFullscreen().then(function () { canvas.focus(); }, function () {});
  });
  // On phones the controls sit behind "menu".
  var controls = document.getElementById("controls");
  var controlsToggle = document.getElementById("controls-toggle");
  function openControls(open) {
    controls.classList.toggle("open", open);
    controlsToggle.setAttribute("aria-expanded", open ? "true" : "false");
  }
  controlsToggle.addEventListener("click", function () { openControls(!controls.classList.contains("open")); });
  controls.addEventListener("click", function (event) { if (event.target.closest("button")) openControls(false); });
  // The program reads the keys typed while the canvas has the focus; Tab moves the focus through
  // the page's controls. A key typed with the focus nowhere (on the page itself) goes to the canvas.
  document.addEventListener("keydown", function (event) {
    if (event.target !== document.body || event.key === "Tab" || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    canvas.focus();
    canvas.dispatchEvent(new KeyboardEvent("keydown", {
      key: event.key, code: event.code, shiftKey: event.shiftKey, bubbles: true, cancelable: true,
    }));
  });
  // The screen shows its focus once the keyboard moves the focus, not after a tap or a click.
  document.addEventListener("keydown", function (event) { if (event.key === "Tab") document.body.classList.add("tabbing"); }, true);
  document.addEventListener("pointerdown", function () { document.body.classList.remove("tabbing"); }, true);
  canvas.addEventListener("mousedown", function () { canvas.focus(); });
  document.getElementById("display").addEventListener("mousedown", function () { canvas.focus(); });
  // A tap (or click) on the screen: the pixel of the program's screen under it, for the program
  // to take at its next keyboard poll (the game walks the cursor to a board square tapped).
  canvas.addEventListener("click", function (event) {
    var r = canvas.getBoundingClientRect();
    var x = Math.floor((event.clientX - r.left) * canvas.width / r.width);
    var y = Math.floor((event.clientY - r.top) * canvas.height / r.height);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height || !module.rfAsking()) return;
    module.rfTap = { x: x, y: y };
    if (module.rfWake) module.rfWake();
  });
  return module;
})();
