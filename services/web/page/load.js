// The page loader, the last of the page's scripts: the online code only for a friend game
// (?host or ?join), then the default data files' package and the program, in that order.
"use strict";
(function () {
  var params = new URLSearchParams(location.search);
  var online = params.has("host") || params.has("join");
  var scripts = (online ? rfLoad.online : []).concat(rfLoad.program);
  scripts.forEach(function (src) {
    var script = document.createElement("script");
    script.src = src;
    script.async = false;  // run in this order, as the page's own scripts do
    document.body.appendChild(script);
  });
})();
