// The page's service worker. It keeps the site's files, so that after the first visit the page
// also works offline, and it gives every page response the two headers that make the page
// cross-origin isolated: the engine's threads share memory, which a browser allows only then,
// and a plain static server (python3 -m http.server, GitHub Pages) sends no such headers.
'use strict';

const CacheName = 'tarvin-site-v1';

// The first visit waits for nothing: the service worker takes control at once (the page loads
// again under it to become isolated), and the site's files are kept as they pass through it.
self.addEventListener('install', (event) => {
  event.waitUntil(self.skipWaiting());
});

// What a phone needs to install the site as an app, kept for offline use even before the page
// asks for it; nothing waits for it.
const AppFiles = ['manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('activate', (event) => {
  caches.open(CacheName).then((cache) => cache.addAll(AppFiles)).catch(() => {});
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== CacheName).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

function isolated(response) {
  if (response.status === 0) return response;  // an opaque answer cannot be changed
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

// The network first, so a new version is seen at once; the kept copy when offline.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CacheName).then((cache) => cache.put(request, copy));
        }
        return isolated(response);
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => {
        if (!kept) throw new Error(`${request.url} is not kept for offline use`);
        return isolated(kept);
      })),
  );
});
