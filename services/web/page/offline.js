// The service worker (sw.js) that keeps the site for use without a network.
"use strict";
if ("serviceWorker" in navigator && location.protocol !== "file:") {
  window.addEventListener("load", function () {
    navigator.serviceWorker.register("sw.js").then(function () {}, function (error) {
      console.warn("the site will not work offline: " + error);
    });
  });
}
