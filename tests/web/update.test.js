// Updates as a plain host serves them: a new build uploaded over the old one, any of its files
// changed (the service worker's own text too), the host's cache headers as they were. The
// installed app runs the new build from the next start on, behind a host that lets the
// browser keep files for ten minutes as well as behind the project's own server; a build
// with nothing changed is no new version; an edit of the page's files makes the build again.
"use strict";
const assert = require("assert");
const { execFileSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { test } = require("node:test");
const { DIST, ROOT, serve, withSession } = require("./support.js");

const OFFLINE_LIST = path.join(ROOT, "tools/web/offline_list.sh");
const TEMPLATE = path.join(ROOT, "src/platform/web/page/sw.js");

const version = (dir) => /var VERSION = "([^"]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];

// A copy of the build as the next one might be: its page script and its service worker's
// text changed, the offline list made again by the build's own step.
function nextBuild(name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), `dialbee-${name}-`));
  fs.cpSync(DIST, dir, { recursive: true });
  fs.appendFileSync(path.join(dir, "page.js"), `\nDialbee.build = ${JSON.stringify(name)};\n`);
  const template = `${dir}.sw.js`;
  fs.writeFileSync(template, fs.readFileSync(TEMPLATE, "utf8") + `\n// ${name}\n`);
  execFileSync(OFFLINE_LIST, [dir, template]);
  fs.rmSync(template);
  return dir;
}

// The versions of the app's offline caches in the page's origin.
const cachesOf = (s) => s.js(async () => (await caches.keys()).filter((k) => k.startsWith("dialbee-")));

test("a new build uploaded to a caching static host or to the project's server runs from the next start",
  () => withSession({ cache: "max-age=600" }, async (s) => {
    const next = nextBuild("next");
    const own = await serve(DIST, 0);
    try {
      const hosts = [["a static host sending max-age=600", s.site, s.origin],
        ["the project's server", own, `http://127.0.0.1:${own.port}`]];
      for (const [what, site, origin] of hosts) {
        // The first visit installs the build.
        await s.page.goto(`${origin}/`, { waitUntil: "load" });
        await s.waitFirstFrame();
        await s.until(async (v) => navigator.serviceWorker.controller &&
          JSON.stringify((await caches.keys()).filter((k) => k.startsWith("dialbee-"))) === JSON.stringify([v]),
          `the offline app behind ${what}`, 30000, version(DIST));

        site.publish(next);
        // The next start finds the new build and, nobody having touched the app yet, runs it.
        await s.page.reload({ waitUntil: "load" });
        await s.until(() => window.Dialbee && Dialbee.build === "next" && Dialbee.firstFrameAt !== null,
          `the new build behind ${what}`, 30000);
        assert.deepStrictEqual(await cachesOf(s), [version(next)], `only the new version is kept behind ${what}`);
        // And it stays: from its own offline cache.
        await s.page.reload({ waitUntil: "load" });
        await s.waitFirstFrame();
        assert.strictEqual(await s.js(() => Dialbee.build), "next");
      }
    } finally {
      own.server.closeAllConnections();
      await new Promise((r) => own.server.close(() => r()));
      fs.rmSync(next, { recursive: true, force: true });
    }
  }));

test("a relink with nothing changed keeps the version", () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-relink-"));
  try {
    fs.cpSync(DIST, dir, { recursive: true });
    // The linker draws the data file's loader a new id at every link.
    const js = path.join(dir, "index.js");
    const text = fs.readFileSync(js, "utf8");
    const relinked = text.replace(/"package_uuid":"[0-9a-f-]{36}"/, `"package_uuid":"${crypto.randomUUID()}"`);
    assert.notStrictEqual(relinked, text, "the loader carries an id");
    fs.writeFileSync(js, relinked);
    execFileSync(OFFLINE_LIST, [dir, TEMPLATE]);
    assert.strictEqual(version(dir), version(DIST));
    assert.ok(fs.readFileSync(js).equals(fs.readFileSync(path.join(DIST, "index.js"))), "the same loader");
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("editing the page's script, its manifest or the offline cache's template makes dist/ again", () => {
  const build = path.dirname(DIST);
  for (const name of ["page.js", "manifest.webmanifest", "sw.js"]) {
    const q = execFileSync("ninja", ["-C", build, "-t", "query", `dist/${name}`]).toString();
    assert.ok(q.includes(path.join(ROOT, "src/platform/web/page", name)), `dist/${name} is not made from its source:\n${q}`);
    assert.match(q, /dist\/index\.html/, `dist/${name} is not made again with the app`);
  }
});
