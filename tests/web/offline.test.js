// The installable web app: Chromium finds nothing missing to install it, the page fits a
// phone's screen, and after the first visit the app starts with no network at all.
"use strict";
const assert = require("assert");
const { test } = require("node:test");
const { cached, deskShot, key, sample, withSession } = require("./support.js");

test("installable, and after the first visit it starts with the network cut", () => withSession({}, async (s) => {
  await s.loadSettled();
  const c = await s.page.target().createCDPSession();
  const { installabilityErrors } = await c.send("Page.getInstallabilityErrors");
  assert.deepStrictEqual(installabilityErrors, [], "nothing stands in the way of installing");
  const { url, errors } = await c.send("Page.getAppManifest");
  assert.ok(url.endsWith("/manifest.webmanifest"));
  assert.deepStrictEqual(errors, []);
  await c.detach();
  const manifest = await s.page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
  assert.strictEqual(manifest.display, "fullscreen");
  assert.strictEqual(manifest.orientation, "portrait");
  assert.ok(manifest.icons.some((i) => i.sizes === "512x512" && i.purpose === "maskable"));

  const files = await cached(s);
  assert.ok(files >= 8, `the offline cache holds the app (${files} files)`);

  // No page server, no voice-pack or ads server, and the browser offline.
  s.site.server.closeAllConnections();
  await new Promise((r) => s.site.server.close(() => r()));
  s.servers.proc.kill("SIGTERM");
  await s.page.setOfflineMode(true);
  await s.reload();
  await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "room_main, offline");
  const st = await s.settle();
  assert.strictEqual(await s.page.evaluate(() => navigator.onLine), false);
  const eight = key(st, 8);
  const from = s.lines.length;
  await s.tap(eight.x, eight.y);
  await s.waitSound("snd_note8", from);
}));

test("the page fits a phone's screen: no scrolling, the keys drawn where they answer", () => withSession({}, async (s) => {
  const w = 390, h = 844, dpr = 3;
  await s.page.setViewport({ width: w, height: h, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
  await s.loadSettled();
  const page = await s.page.evaluate(() => ({
    sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight,
    cw: document.getElementById("canvas").width, ch: document.getElementById("canvas").height,
    meta: document.querySelector("meta[name=viewport]").content,
  }));
  assert.ok(page.sw <= w && page.sh <= h, `nothing to scroll: ${page.sw}x${page.sh}`);
  // The whole window: at the screen's pixels with a GPU, at CSS pixels without one.
  const scale = page.cw / w;
  assert.ok((scale === 1 || scale === dpr) && page.ch === h * scale, `canvas ${page.cw}x${page.ch}`);
  assert.match(page.meta, /user-scalable=no/);

  // The view (1024 units high, at most 9:16 wide) fitted into the window with bars.
  const vw = Math.ceil(1024 * Math.max(w / h, 0.5615234375)), left = Math.floor((576 - vw) / 2);
  const k = Math.min(w / vw, h / 1024), dx = (w - vw * k) / 2, dy = (h - 1024 * k) / 2;
  const st = await s.state();
  const keys = [1, 5, 9].map((d) => key(st, d));
  const at = (x, y) => [dx + (x - left) * k, dy + y * k];  // layout units to CSS pixels

  // The picture: each key's colour where the desktop draws it, left of its digit.
  const spots = keys.map((k) => [k.x - 55, k.y]);
  const desk = await sample(s.page, deskShot(s, st.f), spots);
  const shot = await s.page.screenshot({ type: "png" });
  const here = await sample(s.page, shot, spots.map(([x, y]) => at(x, y).map((v) => v * dpr)));
  for (let i = 0; i < spots.length; i++)
    assert.ok(here[i].every((c, j) => Math.abs(c - desk[i][j]) < 40),
      `key ${[1, 5, 9][i]}: ${here[i]} on the phone, ${desk[i]} on the desktop`);

  // The touches: a tap on each key's picture plays its note.
  const from = s.lines.length;
  for (const k of keys) await s.tap(...at(k.x, k.y));
  for (const d of [1, 5, 9])
    await s.waitSound(`snd_note${d}`, from);
}));
