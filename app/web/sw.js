// The game's service worker: it keeps one version of the game's files in a cache of its own,
// so the page starts and plays without a network, and a new version replaces that cache whole.
// scripts/build-web writes the version (a digest of the files) and the file list in.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'plowpark-' + VERSION;

self.addEventListener('install', (event) => {
  // Asked again of the server (not the browser's cache): an unchanged file costs a "304".
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('plowpark-') && k !== CACHE)
                                    .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The kept files come from the cache (the page's own address with any query), everything
// else from the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(request)));
});
