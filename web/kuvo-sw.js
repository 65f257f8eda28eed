// SPDX-License-Identifier: GPL-2.0-or-later
// The site's service worker: keeps every file of one build in a cache named after that build's
// version, and answers the page from it, so the game starts without the network. The build
// (scripts/build-web.sh) writes the version and the file list in; a new build is a new worker,
// which the browser finds on a visit. It fills its own cache beside the old one and takes over
// when the page tells it to, once the page has everything it needs; the next load is then the
// new version, whole.
/* global self, caches */
'use strict';

const Version = '@KUVO_SITE_VERSION@';
const Files = [@KUVO_SITE_FILES@];
const CacheName = 'kuvo-' + Version;

self.addEventListener('install', (event) => {
  // Fetched past the HTTP cache: a file of the old build must not be kept as the new one's.
  event.waitUntil(caches.open(CacheName).then((cache) =>
    cache.addAll(Files.map((name) => new Request(name, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('kuvo-') && name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The site's own files from this build's cache (the page with any query is the page); anything
// else, or a file the cache lacks, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(request, { ignoreSearch: request.mode === 'navigate' }))
    .then((cached) => cached || fetch(request)));
});
