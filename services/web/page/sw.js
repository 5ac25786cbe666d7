// The service worker: caches the whole site at its first visit, one cache per version, and answers
// from it, so both programs start without a network. A new version is cached in full before it
// takes over (when no page of the old one is open), so a page never mixes files of two versions.
// The files the page has just loaded come from the browser's HTTP cache, not the network again;
// the online code is kept once a page asks for it (a friend game), not at the install.
"use strict";
const VERSION = "{{version}}";
const FILES = {{files}};  // every file of this version, with its SHA-256
const ON_DEMAND = new Set({{on_demand}});
const PREFIX = "rumblefort-";
const CACHE = PREFIX + VERSION;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");

const checked = async (name, response) =>
  response.ok && hex(await crypto.subtle.digest("SHA-256", await response.clone().arrayBuffer())) === FILES[name];

// One file as this version has it, else an error naming it: missing, a server error, or another
// version's file under this name (a host half way through a deploy). The HTTP cache's copy first
// (what the page fetched a moment ago), the network's when there is none or it is not this
// version's.
async function fetchChecked(name) {
  const cached = await fetch(new Request(name, { cache: "force-cache" })).catch(() => null);
  if (cached && await checked(name, cached)) return cached;
  const response = await fetch(new Request(name, { cache: "reload" }));
  if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
  if (!await checked(name, response)) throw new Error(`${name}: not the file of version ${VERSION}`);
  return response;
}

// Every file fetched and checked before one is stored; a cache left half filled (no room, say) is
// deleted, so a failed install leaves the version in charge the only one.
// The site's address ("./") is its index page: fetched once, kept under both names.
async function install() {
  const names = Object.keys(FILES).filter((name) => !ON_DEMAND.has(name) && name !== "./");
  const responses = await Promise.all(names.map(fetchChecked));
  try {
    const cache = await caches.open(CACHE);
    await Promise.all(responses.map((response, i) => cache.put(names[i], response.clone())));
    if ("./" in FILES) await cache.put("./", responses[names.indexOf("index.html")]);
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

// A file kept on demand is checked like the others before it is kept; the page gets what the
// network gave in any case.
async function answer(request) {
  const cache = await caches.open(CACHE);
  // The pages' own options (?computer=2, ?clock=...) do not change the file.
  const hit = await cache.match(request, { ignoreSearch: true });
  if (hit) return hit;
  const response = await fetch(request);
  const name = new URL(request.url).pathname.split("/").pop();
  if (ON_DEMAND.has(name) && new URL(request.url).origin === location.origin && await checked(name, response))
    await cache.put(name, response.clone()).catch(() => {});
  return response;
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(answer(event.request));
});
