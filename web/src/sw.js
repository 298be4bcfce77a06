// The service worker: keeps the game's files so that it starts and plays
// without a network. The build writes this file with the list of files and
// a version made from their contents (web/tools/make_site.py).
//
// Install fills a cache of this version (the page and the game first, then
// every level preview, each on its own so that one missing preview does
// not stop the rest); activation removes the caches of older versions and
// takes over open pages. Requests are answered from the cache, then from
// the network; anything fetched from the network that the game asked for
// is kept. Saves and settings live in IndexedDB and localStorage, which no
// version change touches.
'use strict';

const VERSION = '@VERSION@';
const CACHE = 'tumble-' + VERSION;
const SHELL = @SHELL@;
const PREVIEWS = @PREVIEWS@;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(SHELL.map((url) => new Request(url, { cache: 'reload' })));
    await Promise.all(PREVIEWS.map((url) => cache.add(new Request(url, { cache: 'reload' })).catch(() => {})));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('tumble-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page's own address with a query (?level=3) is the page.
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok && response.type === 'basic') await cache.put(request, response.clone());
    return response;
  })());
});

// The page asks which version serves it.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});
