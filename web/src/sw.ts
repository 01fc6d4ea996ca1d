// The service worker: the page's own files kept on first visit and served
// from the cache after, so the page opens with the network off; the files
// fetched on demand are kept when first fetched. A new build
// has a new cache name (the list of files and their hashes is stamped in
// at build time) and the old one is dropped.
declare const BUILD: { cache: string; files: string[] };
const sw = self as unknown as ServiceWorkerGlobalScope;

sw.addEventListener('install', (event: ExtendableEvent) => {
  event.waitUntil(caches.open(BUILD.cache).then((c) => c.addAll(BUILD.files)).then(() => sw.skipWaiting()));
});

sw.addEventListener('activate', (event: ExtendableEvent) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n !== BUILD.cache).map((n) => caches.delete(n))))
      .then(() => sw.clients.claim()),
  );
});

sw.addEventListener('fetch', (event: FetchEvent) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== sw.location.origin) return;
  event.respondWith(
    caches.open(BUILD.cache).then(async (cache) => {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      // A file fetched on demand (the records file's code) is kept once
      // fetched, so it too works with the network off after its first use.
      const fetched = await fetch(request);
      if (fetched.ok && new URL(request.url).pathname.includes('/ondemand/')) await cache.put(request, fetched.clone());
      return fetched;
    }),
  );
});

export {};
