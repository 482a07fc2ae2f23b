// The offline cache: every file of the app, taken when a version is first seen; the app then
// starts from here with no network. Requests to other hosts (the voice-pack and ads
// servers) go to the network as they are.
//
// A new version (this file changed) fills a cache of its own before it takes over. Its files
// are asked of the host past the browser's HTTP cache, which may hold the old ones for as
// long as the host allowed (a static host's "max-age=600"): revalidated, so what did not
// change is not downloaded again, and checked against the list, so a host half-way through
// an upload (or a cache in between still giving the old file) fails the install instead of
// mixing two versions. The old version then goes; the next start is the new one.
"use strict";
var VERSION = "dialbee-@VERSION@";
var FILES = @FILES@;

function hex(buf) {
  return Array.prototype.map.call(new Uint8Array(buf), function (b) {
    return (b < 16 ? "0" : "") + b.toString(16);
  }).join("");
}

// The file's answer when its content is the listed one; null when it is not.
function checked(name, mode) {
  return fetch(new Request(name, { cache: mode })).then(function (r) {
    if (!r.ok) throw new Error(name + ": HTTP " + r.status);
    if (!self.crypto || !crypto.subtle) return r;
    return r.clone().arrayBuffer().then(function (body) {
      return crypto.subtle.digest("SHA-256", body);
    }).then(function (d) {
      return hex(d).slice(0, 16) === FILES[name] ? r : null;
    });
  });
}

function take(cache, name) {
  return checked(name, "no-cache").then(function (r) {
    // Still the old one: straight from the host.
    return r || checked(name, "reload");
  }).then(function (r) {
    if (!r) throw new Error(name + " is not the file of this version");
    return cache.put(name, r);
  });
}

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(VERSION).then(function (c) {
    return Promise.all(Object.keys(FILES).map(function (name) { return take(c, name); }));
  }).then(function () { return self.skipWaiting(); }, function (err) {
    // Half a version is none: the next start tries again.
    return caches.delete(VERSION).then(function () { throw err; });
  }));
});

self.addEventListener("activate", function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k !== VERSION && k.indexOf("dialbee-") === 0;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (e) {
  var url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(VERSION).then(function (c) {
    return c.match(e.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
