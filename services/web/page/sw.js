// The service worker: caches the whole site at its first visit, one cache per version, and answers
// from it, so both programs start without a network. A new version is cached in full before it
// takes over (when no page of the old one is open), so a page never mixes files of two versions.
"use strict";
const VERSION = "{{version}}";
const FILES = {{files}};  // every file of this version, with its SHA-256
const PREFIX = "rumblefort-";
const CACHE = PREFIX + VERSION;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

// One file as this version has it, else an error naming it: missing, a server error, or another
// version's file under this name (a host half way through a deploy).
async function fetchChecked(name) {
  const response = await fetch(new Request(name, { cache: "reload" }));
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  if (hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer())) !== FILES[name])
    throw new Error(`${name}: not the file of version ${VERSION}`);
  return response;
}

// Every file fetched and checked before one is stored; a cache left half filled (no room, say) is
// deleted, so a failed install leaves the version in charge the only one.
async function install() {
  const names = Object.keys(FILES);
  const responses = await Promise.all(names.map(fetchChecked));
  try {
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map((response, i) => cache.put(names[i], response)));
  } catch (error) {
    await caches.delete(CACHE);
    throw error;
  }
}

self.addEventListener("install", (event) => event.waitUntil(install()));

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// A page's "reload" button: the new version takes over at once. Other pages of the old version run
// on with the files they loaded; their next load is the new version.
self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The pages' own options (?computer=2, ?clock=...) do not change the file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
