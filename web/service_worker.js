// Keeps the page for play without the network. After the first visit every file of the
// page is served from one cache, named by the build, and only a whole build is ever
// kept or served:
// - each file is checked against the SHA-256 written into this worker when the page was
//   built, and the cache is written only once every file has passed: a file that is not
//   this build's (an error page, a file cut short, a file of another build deployed
//   meanwhile) keeps nothing, and the next visit tries again. A worker of the same build
//   installed again beside the one in charge (the server went to another build and back)
//   writes the same bytes into the same cache, and when it fails, it leaves that cache be;
//   a build's copy is deleted only as another takes over with no install under way;
// - a file missing from the cache is taken from the network only when it is this build's;
// - a new build's worker waits, its files complete, until the page asks it to take over
//   before it runs the game (page.js does, and then loads afresh), or until no page uses
//   the old one; it never takes pages away from the old one, whose files are a whole
//   build already. Only the first build a browser keeps takes over the page that kept it,
//   which is served by no worker.
// The build's name and its files are filled in by web/make_service_worker.py.
'use strict';

const build = '@BUILD@';
// Every file, as its address from the worker's folder, with the SHA-256 of its bytes.
const pageFiles = @FILES@;
const cacheName = 'trench ' + build;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// A file from the network as this build's copy of it, or null when it is not this build's.
async function checked(name, answer) {
  const bytes = await answer.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', bytes)) !== pageFiles[name]) return null;
  return new Response(bytes, {headers: {'Content-Type': answer.headers.get('Content-Type') || ''}});
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(pageFiles);
    const copies = await Promise.all(names.map(async (name) => {
      const answer = await fetch(new Request(name, {cache: 'reload'}));
      if (!answer.ok) throw new Error(`${name}: the server answered ${answer.status}`);
      const copy = await checked(name, answer);
      if (!copy) throw new Error(`${name} is not the file of build ${build}`);
      return copy;
    }));
    const cache = await caches.open(cacheName);
    await Promise.all(names.map((name, i) => cache.put(name, copies[i])));
  })());
});

// The first copy a browser keeps takes over the page that kept it (from the network, not
// a worker); a later build never takes over a page an older one serves.
// The other builds' copies go, but not while another worker installs or waits: it may be
// of a build whose copy this one would delete (the server went back to an older build),
// and it writes into that copy or needs it whole. They go at the next take-over.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((name) => name.startsWith('trench ') && name !== cacheName);
    if (older.length === 0) return self.clients.claim();
    if (self.registration.installing || self.registration.waiting) return undefined;
    return Promise.all(older.map((name) => caches.delete(name)));
  })());
});

// The page asks a waiting worker to take over before it runs the game; it asks
// what it serves to know its build.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') event.waitUntil(self.skipWaiting());
  if (event.data === 'build' && event.source) event.source.postMessage({build});
});

// The page's own files from the cache (the page itself whatever its address's
// parameters); anything else, a tape to replay say, from the network. A file of the page
// missing from the cache (it was cleared) comes from the network only if it is this
// build's, else the answer is 503 and the page's failure path runs (the page itself comes
// as it is: the files it loads are checked).
const scope = new URL('./', self.location).href;
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const navigation = request.mode === 'navigate';
  const name = request.url.startsWith(scope) ? request.url.slice(scope.length) || './' : '';
  event.respondWith((async () => {
    // (caches.match with cacheName never makes the cache anew once it is deleted.)
    const kept = await caches.match(request, {cacheName, ignoreSearch: navigation});
    if (kept) return kept;
    const answer = await fetch(request);
    if (navigation || !Object.hasOwn(pageFiles, name) || !answer.ok) return answer;
    return (await checked(name, answer)) ||
           new Response(`${name} is not the file of build ${build}`,
                        {status: 503, statusText: 'Not This Build\'s File'});
  })());
});
