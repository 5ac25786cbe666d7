// The game's records in the browser's storage: download records.sav (and the records.bad the game
// set aside when it found them damaged), load a records.sav from the disk, say in the status line
// when the records were found damaged and reset, and ask the browser to keep the storage at the
// first save.
"use strict";

var rfRecords = {
  folder: "/rumblefort",  // the data folder of both programs (app/run_web.cpp)
  maxUpload: 65536,       // a records file is a few hundred bytes
};

(function () {
  var box = document.getElementById("records");
  var download = document.getElementById("records-download");
  var bad = document.getElementById("records-bad");
  var input = document.getElementById("records-file");
  var path = function (name) { return rfRecords.folder + "/" + name; };
  var exists = function (name) { try { return Module.FS.analyzePath(path(name)).exists; } catch (e) { return false; } };

  // A link's address is made when it is clicked, from the file as it is then.
  function offer(link, name) {
    link.addEventListener("click", function (event) {
      if (!exists(name)) { event.preventDefault(); Module.rfSay("there is no " + name + " yet"); return; }
      if (link.href.startsWith("blob:")) URL.revokeObjectURL(link.href);
      link.href = URL.createObjectURL(new Blob([Module.FS.readFile(path(name))], { type: "application/octet-stream" }));
    });
  }
  offer(download, "records.sav");
  offer(bad, "records.bad");

  // The browser may clear a site's storage when it runs short; it keeps it for good once asked to
  // and willing. Asked once a game's records are saved (the records made at the first start hold
  // only zeros: nothing to keep yet), once a page.
  var persistAsked = false;
  function holdsAGame() {
    try { return /[1-9]/.test(Module.FS.readFile(path("records.sav"), { encoding: "utf8" })); } catch (e) { return false; }
  }
  function askToPersist() {
    if (persistAsked || !navigator.storage || !navigator.storage.persist || !holdsAGame()) return;
    persistAsked = true;
    navigator.storage.persisted().then(function (kept) { if (!kept) return navigator.storage.persist(); })
      .then(function () {}, function () {});
  }

  if (rfProgram !== "rumblefort") return;  // pixsmith keeps no records
  Module.rfStartHooks.push(function () {
    box.hidden = false;
    bad.hidden = !exists("records.bad");
  });
  Module.rfFilesStoredHooks.push(function (paths) {
    var names = paths.map(function (p) { return p.slice(p.lastIndexOf("/") + 1); });
    if (names.indexOf("records.sav") < 0) return;
    askToPersist();
    // The game sets a damaged records.sav aside as records.bad as it makes a new one.
    if (names.indexOf("records.bad") >= 0) {
      bad.hidden = false;
      Module.rfRecordsDamaged = true;
      Module.rfSay("records.sav was damaged and has been reset; the damaged file is kept as records.bad");
    }
  });

  input.addEventListener("change", function () {
    var file = input.files[0];
    input.value = "";
    if (!file) return;
    if (file.size > rfRecords.maxUpload) {
      Module.rfSay("not loaded: " + file.name.slice(0, 60) + " is too large for a records file");
      return;
    }
    if (!window.confirm("Replace the records kept in this browser with " + file.name.slice(0, 60) +
                        " and start the game again?")) return;
    file.arrayBuffer().then(function (bytes) {
      Module.FS.writeFile(path("records.sav"), new Uint8Array(bytes));
      return Module.rfStoreFiles([path("records.sav")]);
    }).then(function (failure) {
      if (failure) Module.rfSay("not loaded: the browser's storage refused it (" + (failure.name || failure) + ")");
      else location.reload();
    }, function (error) {
      Module.rfSay("not loaded: " + error);
    });
  });
})();
