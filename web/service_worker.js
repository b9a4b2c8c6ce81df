// The page's service worker: after one visit, the site's files come from a
// cache of this build of the site, so that a reload works without the
// server. CMake writes it into the site (web/service_worker.cmake), without
// its comments, with the build's version, made from its files' SHA-256, and those files with their
// SHA-256: a new build of any of them is a new service worker, and the
// browser installs it beside the old one, with a cache of its own.
//
// A page never has files of two builds: each worker serves only its own
// cache, fills it only with bytes of its own SHA-256, and a new one waits,
// as browsers have it wait, until no page of the old one is open, before it
// takes over and deletes the old cache. It skips that wait only when a page
// asks, from its notice of the new build (page.js), and that page then loads
// again; any other open page has every file of the old build already, and
// offers to load again too.
//
// Its caches are named by its scope, the site's folder, then the build:
// copies of the site in two folders of one origin (which share the origin's
// caches) keep caches of their own, and a worker deletes only the older
// builds of its own folder.
'use strict';

const version = '@BALLS_SITE_VERSION@';
const scopeCaches = `balls ${self.registration.scope} `;
const cacheName = `${scopeCaches}${version}`;
const files = new Map([
@BALLS_SITE_FILES@
]);
const folder = new URL('./', self.location).pathname; // the site's, served from anywhere

// Where a file is kept and fetched: the page under its folder's address,
// as it is visited, each other file under its name.
const keyOf = (name) => (name === 'index.html' || name === '' ? './' : name);

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// A file's response if it has this build's bytes: first as the browser's
// HTTP cache holds it, since the page has just loaded it (so that the first
// visit downloads nothing twice), else from the server. Other bytes (an
// older or newer build on the server) fail the install, and the build in
// use stays.
async function fetchChecked(name, sha256) {
  for (const cache of ['force-cache', 'reload']) {
    const response = await fetch(keyOf(name), { cache });
    if (response.ok && hex(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer())) === sha256) {
      return response;
    }
  }
  throw new Error(`${name} on the server is not the one of build ${version}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(Array.from(files, async ([name, sha256]) => cache.put(keyOf(name), await fetchChecked(name, sha256))));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The old builds' caches of this folder go, and those of the builds that
// named them "balls-<version>" for the whole origin; the page of a first
// visit, loaded from the server, comes under this worker at once.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if ((name.startsWith(scopeCaches) && name !== cacheName) || /^balls-[0-9a-f]{16}$/.test(name)) {
        await caches.delete(name);
      }
    }
    await self.clients.claim();
  })());
});

// The site's files from this build's cache: the page itself for any
// address of the folder (with "?hold=N" too), the others by name. Anything
// else, or a file the browser has evicted, from the server.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin || !url.pathname.startsWith(folder)) return;
  const name = url.pathname.slice(folder.length);
  if ((url.search && request.mode !== 'navigate') || !(name === '' || files.has(name))) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(keyOf(name)))
    .then((response) => response || fetch(request)));
});
