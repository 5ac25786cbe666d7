// The service worker: caches the whole site at its first visit, one cache per version, and answers
// from it, so both programs start without a network. A new version is cached in full before it
// takes over (when no page of the old one is open), so a page never mixes files of two versions.
"use strict";
const VERSION = "{{version}}";
const FILES = {{files}};
const PREFIX = "rumblefort-";
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" })))));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The pages' own options (?computer=2, ?clock=...) do not change the file.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
