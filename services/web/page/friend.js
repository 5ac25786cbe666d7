// The index page's "play a friend" form: makes the link of a friend game, to open here and to
// send to the friend. The host's invite is drawn here; the game itself judges the one it is given.
"use strict";

// The invites' alphabet (no I, L, O or U), as the game writes them: 140 random bits in seven
// groups of four, "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQRS". The invite is the room's only secret.
var rfCodeAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

function rfNewRoomCode() {
  var bytes = new Uint8Array(28);
  crypto.getRandomValues(bytes);
  var code = "";
  // 32 letters: the low five bits of each random byte are uniform.
  for (var i = 0; i < 28; i++) code += (i > 0 && i % 4 === 0 ? "-" : "") + rfCodeAlphabet[bytes[i] & 31];
  return code;
}

// The two links of a friend game: the one to open here, and the one for the friend.
function rfFriendLinks(base, hosting, code, server) {
  var query = "&server=" + encodeURIComponent(server);
  var join = base + "rumblefort.html?join=" + encodeURIComponent(code) + query;
  return { mine: hosting ? base + "rumblefort.html?host=" + encodeURIComponent(code) + query : join, friend: join };
}

document.addEventListener("DOMContentLoaded", function () {
  var form = document.getElementById("friend");
  if (!form) return;
  var server = form.elements.server;
  // The broker of `make serve-online` beside the site, by default.
  if (!server.value) server.value = (location.protocol === "https:" ? "wss://" : "ws://") + (location.hostname || "127.0.0.1") + ":8083";
  form.addEventListener("submit", function (event) {
    event.preventDefault();
    var hosting = form.elements.seat.value === "host";
    var code = hosting ? rfNewRoomCode() : form.elements.code.value.trim();
    var base = location.href.replace(/[^/]*([?#].*)?$/, "");
    var links = rfFriendLinks(base, hosting, code, server.value.trim());
    var mine = document.getElementById("friend-mine"), theirs = document.getElementById("friend-link");
    mine.href = links.mine;
    mine.textContent = hosting ? "open your game (invite " + code + ")" : "join with invite " + code;
    theirs.value = hosting ? links.friend : "";
    document.getElementById("friend-send").hidden = !hosting;
    document.getElementById("friend-result").hidden = false;
  });
});
