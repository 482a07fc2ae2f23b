// The installable web app: Chromium finds nothing missing to install it, its icons fill
// their shapes, the page fits a phone's screen, on a slow phone network the first visit shows
// the app's loading picture from its first paint, and after the first visit, however short,
// the app starts with no network at all.
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");
const { test } = require("node:test");
const { DIST, cached, deskShot, inPage, key, sample, withSession } = require("./support.js");

// What each icon's picture covers (pixels away from the sky blue or not opaque): the width
// of the bee, the farthest of its pixels from the middle, and whether every pixel is opaque.
function iconShape(page, png) {
  return inPage(page, [png], ([A]) => {
    let x0 = A.width, x1 = -1, far = 0, opaque = true;
    for (let y = 0; y < A.height; y++) {
      for (let x = 0; x < A.width; x++) {
        const i = (y * A.width + x) * 4, d = A.data;
        if (d[i + 3] < 255) opaque = false;
        const sky = Math.abs(d[i] - 0x4f) + Math.abs(d[i + 1] - 0xb3) + Math.abs(d[i + 2] - 0xff) < 60;
        if (d[i + 3] === 0 || sky) continue;
        x0 = Math.min(x0, x);
        x1 = Math.max(x1, x);
        far = Math.max(far, Math.hypot(x + 0.5 - A.width / 2, y + 0.5 - A.height / 2));
      }
    }
    return { size: A.width, width: (x1 - x0 + 1) / A.width, far: far / A.width, opaque };
  });
}

test("installable with icons the bee fills, and after the first visit it starts with the network cut, sending nothing until it is back",
  () => withSession({}, async (s) => {
    await s.loadSettled();
    const c = await s.page.target().createCDPSession();
    const { installabilityErrors } = await c.send("Page.getInstallabilityErrors");
    assert.deepStrictEqual(installabilityErrors, [], "nothing stands in the way of installing");
    const { url, errors } = await c.send("Page.getAppManifest");
    assert.ok(url.endsWith("/manifest.webmanifest"));
    assert.deepStrictEqual(errors, []);
    await c.detach();
    const manifest = await s.js(async () => (await fetch("manifest.webmanifest")).json());
    assert.strictEqual(manifest.display, "fullscreen");
    assert.strictEqual(manifest.orientation, "portrait");

    // Each icon's bee at least half its width; a maskable one inside the circle a launcher
    // keeps (80 % across); the one iOS takes opaque, as it shows transparent corners black.
    const apple = await s.js(() => document.querySelector("link[rel=apple-touch-icon]").getAttribute("href"));
    const icons = manifest.icons.map((i) => [i.src, i.purpose]).concat([[apple, "apple"]]);
    assert.ok(icons.some(([, p]) => p === "maskable"));
    for (const [src, purpose] of icons) {
      const shape = await iconShape(s.page, fs.readFileSync(path.join(DIST, src)));
      assert.ok(shape.width >= 0.5, `${src}: the bee is ${shape.width.toFixed(2)} of the width`);
      if (purpose === "maskable") assert.ok(shape.far <= 0.4, `${src}: the bee reaches ${shape.far.toFixed(3)} out`);
      if (purpose === "apple") assert.ok(shape.opaque && shape.size === 180, `${src}: ${JSON.stringify(shape)}`);
    }

    const files = await cached(s);
    assert.ok(files >= 8, `the offline cache holds the app (${files} files)`);

    await s.cutOff();
    await s.reload();
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "room_main, offline");
    const st = await s.settle();
    assert.strictEqual(await s.js(() => navigator.onLine), false);
    const eight = key(st, 8);
    const from = s.lines.length;
    await s.tap(eight.x, eight.y);
    await s.waitSound("snd_note8", from);
    assert.deepStrictEqual(s.lines.filter((l) => l.ev === "http").map((l) => l.url), [], "nothing sent offline");
    // The network back: the push registration goes out.
    await s.network({});
    await s.waitLine((l) => l.ev === "http" && /\/reg\.php\?/.test(l.url), "the push registration", 15000, from);
  }));

test("the page fills a tall phone's screen, sharper than its CSS pixels: no bands, no scrolling, the keys drawn where they answer",
  () => withSession({}, async (s) => {
    const w = 390, h = 844, dpr = 3;
    await s.page.setViewport({ width: w, height: h, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
    await s.loadSettled();
    const page = await s.js(() => ({
      sw: document.documentElement.scrollWidth, sh: document.documentElement.scrollHeight,
      cw: document.getElementById("canvas").width, ch: document.getElementById("canvas").height,
      meta: document.querySelector("meta[name=viewport]").content,
    }));
    assert.ok(page.sw <= w && page.sh <= h, `nothing to scroll: ${page.sw}x${page.sh}`);
    // The whole window, at the screen's pixels with a GPU, and without one at more pixels
    // than CSS ones, as many as a frame's time allows.
    const scale = page.cw / w;
    assert.ok(scale > 1.2 && scale <= dpr && Math.abs(page.ch - h * scale) <= 1, `canvas ${page.cw}x${page.ch}`);
    assert.match(page.meta, /user-scalable=no/);

    // The view (1024 units high, at most 9:16 wide) fitted into the window, the picture
    // going on past its top and bottom.
    const vw = Math.ceil(1024 * Math.max(w / h, 0.5615234375)), left = Math.floor((576 - vw) / 2);
    const k = Math.min(w / vw, h / 1024), dx = (w - vw * k) / 2, dy = (h - 1024 * k) / 2;
    const st = await s.state();
    const keys = [1, 5, 9].map((d) => key(st, d));
    const at = (x, y) => [dx + (x - left) * k, dy + y * k];  // layout units to CSS pixels
    const shot = await s.page.screenshot({ type: "png" });
    for (const [what, y0] of [["top", 0], ["bottom", h - 40]]) {
      const band = await shades(s.page, shot, y0 * dpr, (y0 + 40) * dpr);
      assert.ok(band.dark <= 0.1 && band.grey <= 0.02, `the ${what} 40 CSS px: ${JSON.stringify(band)}`);
    }

    // The picture: each key's colour where the desktop draws it, left of its digit.
    const spots = keys.map((k) => [k.x - 55, k.y]);
    const desk = await sample(s.page, deskShot(s, st.f), spots);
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

// Of the rows from y0 to y1 of a PNG: the share of near-black pixels (all channels below 40)
// and of grey ones (a placeholder's: channels alike, neither black nor white).
function shades(page, png, y0, y1) {
  return inPage(page, [png], ([A], [y0, y1]) => {
    let dark = 0, grey = 0, all = 0;
    for (let y = Math.max(0, y0); y < Math.min(A.height, y1); y++) {
      for (let x = 0; x < A.width; x++) {
        const i = (y * A.width + x) * 4, [r, g, b] = [A.data[i], A.data[i + 1], A.data[i + 2]];
        if (r < 40 && g < 40 && b < 40) dark++;
        else if (Math.max(r, g, b) - Math.min(r, g, b) < 10 && r < 245) grey++;
        all++;
      }
    }
    return { dark: dark / all, grey: grey / all };
  }, [y0, y1]);
}

test("on a slow phone network the first visit shows the loading picture at once; closed at its first frame it still leaves an offline app",
  () => withSession({}, async (s) => {
    // DevTools' "Slow 4G" and a phone's CPU.
    await s.network({ latency: 562.5, down: 180000, up: 84375 });
    await s.cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    const going = s.page.goto(s.url(), { waitUntil: "load", timeout: 0 });
    await s.until(() => performance.getEntriesByType("paint").length > 0, "the first paint", 30000);
    const bar = () => s.js(() => parseFloat(document.getElementById("fill").style.width) || 0);
    const first = await s.page.screenshot({ type: "png" });
    assert.ok((await shades(s.page, first, 0, 1024)).dark < 0.1, "no black screen at the first paint");
    // The bar moves with the downloads.
    const p0 = await s.until(() => parseFloat(document.getElementById("fill").style.width) || 0,
      "the bar moving", 60000);
    await s.until((p0) => parseFloat(document.getElementById("fill").style.width) > p0 + 5, "the bar moving on", 60000, p0);
    assert.ok((await shades(s.page, await s.page.screenshot({ type: "png" }), 0, 1024)).dark < 0.1);

    // The rest at the machine's pace; the browser ends as soon as the app shows.
    await s.network({});
    await s.cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    await s.waitFirstFrame();
    assert.strictEqual(await bar(), 100);
    await s.restart();
    await going.catch(() => {});

    // Started again with no network at all.
    await s.cutOff();
    await s.load();
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "room_main, offline");
  }));
