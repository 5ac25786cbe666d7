// The service worker (sw.js) that keeps the site for use without a network, and the button that
// says when a new version is ready. The new version waits while a page of the old one is open, and
// a reload alone keeps the old one; the button asks the new one to take over, then reloads.
"use strict";
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  window.addEventListener("load", function () {
    var workers = navigator.serviceWorker;
    var button = document.createElement("button");
    button.type = "button";
    button.id = "update";
    button.hidden = true;
    button.textContent = "a new version is ready: reload";
    var status = document.getElementById("status");
    if (status) status.parentNode.insertBefore(button, status);
    else document.body.insertBefore(button, document.body.firstChild);
    var asked = false, controlled = !!workers.controller;
    workers.addEventListener("controllerchange", function () {
      if (asked) location.reload();
      else if (controlled) button.hidden = false;  // another page let it take over: this one runs on as it is
      controlled = true;
    });
    workers.register("sw.js").then(function (registration) {
      function offer() { if (registration.waiting && workers.controller) button.hidden = false; }
      button.addEventListener("click", function () {
        if (registration.waiting) {
          asked = true;
          registration.waiting.postMessage("take over");
        } else {
          location.reload();
        }
      });
      registration.addEventListener("updatefound", function () {
        var worker = registration.installing;
        worker.addEventListener("statechange", function () { if (worker.state === "installed") offer(); });
      });
      // A page left open (an installed app in the background, say) looks for a new version when it
      // is shown again, as a page being opened does.
      document.addEventListener("visibilitychange", function () {
        if (document.visibilityState === "visible") registration.update().catch(function () {});
      });
      offer();
    }, function (error) {
      console.warn("the site will not work offline: " + error);
    });
  });
}
