// Keeps the page for play without the network. After the first visit every file of the
// page is served from one cache, named by the build, and only a whole build is ever
// kept or served:
// - each file is checked against the SHA-256 written into this worker when the page was
//   built, before it is kept; a file that is not this build's (an error page, a file cut
//   short, a file of another build deployed meanwhile) keeps nothing, and the next visit
//   tries again;
// - a new build's worker waits, its files complete, until the page asks it to take over
//   before the game's own files load (page.js does, and then loads afresh), or until no
//   page uses the old one: a page never gets files of two builds from it. The first
//   build a browser keeps takes over the page that kept it, whose files are that build's.
// The build's name and its files are filled in by web/make_service_worker.py.
'use strict';

const build = '@BUILD@';
// Every file, as its address from the worker's folder, with the SHA-256 of its bytes.
const pageFiles = @FILES@;
const cacheName = 'trench ' + build;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

async function keep(cache, name, digest) {
  const answer = await fetch(new Request(name, {cache: 'reload'}));
  if (!answer.ok) throw new Error(`${name}: the server answered ${answer.status}`);
  const bytes = await answer.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== digest) {
    throw new Error(`${name} is not the file of build ${build}`);
  }
  await cache.put(name, new Response(bytes, {headers: {'Content-Type': answer.headers.get('Content-Type') || ''}}));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      await Promise.all(Object.entries(pageFiles).map(([name, digest]) => keep(cache, name, digest)));
    } catch (failure) {
      await caches.delete(cacheName);
      throw failure;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('trench ') && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting worker to take over before it loads the game's files; it asks
// what it serves to know its build.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') event.waitUntil(self.skipWaiting());
  if (event.data === 'build' && event.source) event.source.postMessage({build});
});

// The page's own files from the cache (the page itself whatever its address's
// parameters); anything else, a tape to replay say, from the network. A file missing
// from the cache (it was cleared) comes from the network too.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, {ignoreSearch: request.mode === 'navigate'}))
    .then((kept) => kept || fetch(request)));
});
