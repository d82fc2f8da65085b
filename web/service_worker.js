// Keeps the page for play without the network: after the first visit every file of the
// page is served from one cache, named by the build, so that a new build's files replace
// the old ones all at once (and the old cache is removed). The build's name and its
// files are filled in by web/make_service_worker.py.
'use strict';

const build = '@BUILD@';
const pageFiles = @FILES@;
const cacheName = 'trench ' + build;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(pageFiles.map((file) => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('trench ') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page itself whatever its address's
// parameters); anything else, a tape to replay say, from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
    .then((kept) => kept || fetch(request)));
});
