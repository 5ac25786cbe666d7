// The page around one program: the canvas, the options of the address, the status line, the
// screenshot link and the full-screen button. The program draws through Module.canvas.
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
  function say(text) { status.textContent = text; }
  var module = {
    canvas: canvas,
    rfPage: rfPageOptions(location.search),
    arguments: rfProgramArguments(location.search),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) say(text); },
    onFrame: function () {
      if (module.rfFirstFrameMs === undefined) {
        module.rfFirstFrameMs = performance.now();  // since the page was asked for
        say("");
        canvas.focus();
      }
    },
    onExit: function (status) { say(status === 0 ? "ended; reload to start again" : "ended with status " + status); },
    onAbort: function (what) { say("stopped: " + what); },
  };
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
