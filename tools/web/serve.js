// Serves the web build (build/web/dist) on 127.0.0.1 for ./dev web, the browser tests and
// the benchmark. Every answer carries an ETag and "Cache-Control: no-cache": the browser
// keeps the files but asks each time, so a new build is seen at once and the offline cache,
// filled right after the first start, costs a few "304 Not Modified" instead of a second
// download. Text, the wasm and the data file go gzipped to browsers that take it.
//   node serve.js DIR [PORT]      prints "serving http://127.0.0.1:PORT/"
"use strict";
const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};
const COMPRESS = new Set([".html", ".js", ".wasm", ".data", ".webmanifest", ".json"]);

// Starts the server; resolves to {server, port, url, bytesSent(), publish(dir)}: bytesSent
// is everything written to the browser so far, headers included; publish serves another
// folder from then on, as a host does once a new build is uploaded. opts.cache replaces the
// Cache-Control header ("max-age=600", as ordinary static hosts send, lets the browser use
// what it has for ten minutes without asking).
function serve(root, port = 0, opts = {}) {
  root = path.resolve(root);
  const cacheControl = opts.cache || "no-cache";
  const files = new Map();  // path -> {mtime, etag, body, gz}
  const sockets = new Set();

  function load(file) {
    const st = fs.statSync(file);
    const hit = files.get(file);
    if (hit && hit.mtime === st.mtimeMs && hit.size === st.size) return hit;
    const body = fs.readFileSync(file);
    const etag = '"' + crypto.createHash("sha256").update(body).digest("hex").slice(0, 20) + '"';
    const ext = path.extname(file);
    const gz = COMPRESS.has(ext) ? zlib.gzipSync(body, { level: 6 }) : null;
    const entry = { mtime: st.mtimeMs, size: st.size, etag, body, gz, ext,
      modified: new Date(Math.floor(st.mtimeMs / 1000) * 1000).toUTCString() };
    files.set(file, entry);
    return entry;
  }

  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, { Allow: "GET, HEAD" });
      return res.end();
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch (e) {
      res.writeHead(400);
      return res.end();
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    // Nothing outside the served folder, whatever the address says.
    if (!file.startsWith(root + path.sep) || rel.includes("\0")) {
      res.writeHead(404);
      return res.end();
    }
    let entry;
    try {
      if (!fs.statSync(file).isFile()) throw new Error("not a file");
      entry = load(file);
    } catch (e) {
      res.writeHead(404, { "Content-Type": "text/plain" });
      return res.end("not found\n");
    }
    const headers = {
      "Content-Type": TYPES[entry.ext] || "application/octet-stream",
      "Cache-Control": cacheControl,
      ETag: entry.etag,
      "Last-Modified": entry.modified,
      "X-Content-Type-Options": "nosniff",
    };
    const inm = req.headers["if-none-match"], ims = req.headers["if-modified-since"];
    if (inm ? inm === entry.etag : ims && Date.parse(ims) >= Date.parse(entry.modified)) {
      res.writeHead(304, headers);
      return res.end();
    }
    let body = entry.body;
    if (entry.gz && /\bgzip\b/.test(req.headers["accept-encoding"] || "")) {
      body = entry.gz;
      headers["Content-Encoding"] = "gzip";
      headers.Vary = "Accept-Encoding";
    }
    headers["Content-Length"] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : body);
  });

  server.on("connection", (s) => sockets.add(s));
  const bytesSent = () => {
    let n = 0;
    for (const s of sockets) n += s.bytesWritten;
    return n;
  };

  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const p = server.address().port;
      const publish = (dir) => { root = path.resolve(dir); };
      resolve({ server, port: p, url: `http://127.0.0.1:${p}/`, bytesSent, publish });
    });
  });
}

module.exports = { serve };

if (require.main === module) {
  const dir = process.argv[2];
  const port = Number(process.argv[3] || 0);
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node serve.js DIR [PORT]");
    process.exit(2);
  }
  serve(dir, port).then(
    (s) => console.log(`serving ${s.url}`),
    (e) => {
      console.error(`serve.js: ${e.message}`);
      process.exit(1);
    });
}
