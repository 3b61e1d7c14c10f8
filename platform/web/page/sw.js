// The game's offline copy: every file of one build in a cache named after that build's version (written in by
// tools/web-build), served from there first, so after one visit the game starts with the network off and
// never mixes the files of two builds. A new build installs beside the running one and waits: the page lets
// it take over at the next start, or when the player taps "Update ready" on the title screen.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'rebound-' + VERSION;
var FILES = [@FILES@];

self.addEventListener('install', function (event) {
  // The first copy is taken from what the visit itself just downloaded, when the browser still holds it, so
  // the first visit costs its bytes once; a new version asks the server, so no file of an older one slips in.
  event.waitUntil(caches.keys().then(function (names) {
    var first = !names.some(function (n) { return n.indexOf('rebound-') === 0; });
    return caches.open(CACHE).then(function (cache) {
      return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: first ? 'force-cache' : 'no-cache' }); }));
    });
  }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('rebound-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Every address of the page (its query is the game's options) is the one page.
  var key = request.mode === 'navigate' ? './' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: true });
  }).then(function (hit) { return hit || fetch(request); }));
});
