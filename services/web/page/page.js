// The page around one program: the canvas, the options of the address, the status line, the
// screenshot link and the full-screen button. The program draws through Module.canvas. The other
// scripts (pad.js, gamepads.js, records.js, offline.js) add to Module before the program starts.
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
  // The screen as a PNG of its own pixels, named like the desktop's Print Screen files.
  document.getElementById("screenshot").addEventListener("click", function (event) {
    event.currentTarget.download = rfProgram + "-" + rfStamp(new Date()) + ".png";
    event.currentTarget.href = canvas.toDataURL("image/png");
  });
  document.getElementById("fullscreen").addEventListener("click", function () {
    document.getElementById("display").requestFullscreen().then(function () { canvas.focus(); }, function () {});
  });
  // Keys go to the program wherever the page has the focus; a click gives it back to the canvas.
  canvas.addEventListener("mousedown", function () { canvas.focus(); });
  return module;
})();
