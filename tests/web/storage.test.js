// The storage folder in the browser's IndexedDB: what the app writes outlives a reload and
// a closed tab; a browser that refuses IndexedDB, has none or never answers still starts
// the app, on its defaults, and tells a grown-up; a full storage fails a save, says so once,
// and the next change after space is back saves everything.
"use strict";
const assert = require("assert");
const { test } = require("node:test");
const { element, key, saved, withSession } = require("./support.js");

async function tapMode(s) {
  const st = await s.state();
  const mode = element(st, "obj_btn_mode");
  const was = st.app.snd_mode;
  await s.tap(mode.x, mode.y);
  return (await s.waitState((st) => st.app.snd_mode !== was, "the mode changed")).app.snd_mode;
}

const warnings = (s, re) => s.console.filter((m) => m.type === "warn" && re.test(m.text));

test("what an earlier start kept reads back; the mode key's choice outlives a reload and a closed tab",
  () => withSession({ files: { "mod.ini": '[main]\nmode="2"\n' } }, async (s) => {
    await s.loadSettled();
    assert.strictEqual((await s.state()).app.snd_mode, 2, "the kept mode");
    // The mode key goes 0 (notes), 2 (spoken digits), 1 (sounds).
    assert.strictEqual(await tapMode(s), 1);
    await saved(s);
    await s.reload();
    assert.strictEqual((await s.state()).app.snd_mode, 1, "after a reload");

    await s.settle();
    assert.strictEqual(await tapMode(s), 0);
    await saved(s);
    await s.page.close();
    await s.newPage();
    await s.load();
    assert.strictEqual((await s.state()).app.snd_mode, 0, "in a new tab");
  }));

// Each breaks IndexedDB in the page before the app runs.
const broken = [
  ["refuses it", () => { indexedDB.open = () => { throw new DOMException("refused", "SecurityError"); }; }],
  ["has none", () => { Object.defineProperty(window, "indexedDB", { value: undefined }); }],
  // A request whose events never come (a known Safari fault).
  ["never answers", () => { indexedDB.open = () => ({}); }],
];

test("a browser that refuses IndexedDB, has none or never answers starts the app on its defaults, tells a grown-up, and overwrites nothing",
  () => withSession({}, async (s) => {
    await s.loadSettled();
    assert.strictEqual(await tapMode(s), 2);
    await saved(s);
    for (const [what, fault] of broken) {
      const script = await s.page.evaluateOnNewDocument(fault);
      // The app's own wait for IndexedDB.
      await s.load("&storage-wait=1500");
      await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", `room_main when the browser ${what}`);
      const st = await s.settle();
      assert.strictEqual(st.app.snd_mode, 0, `on the defaults when the browser ${what}`);
      const note = await s.js(() => [Dialbee.notes, getComputedStyle(document.getElementById("note")).display,
        document.getElementById("note").textContent]);
      assert.deepStrictEqual(note[0], ["storage"], `told when the browser ${what}`);
      assert.strictEqual(note[1], "block");
      assert.match(note[2], /keeps nothing/);
      assert.strictEqual(await tapMode(s), 2, "the app goes on");
      await s.page.removeScriptToEvaluateOnNewDocument(script.identifier);
    }
    await s.load();
    assert.strictEqual((await s.state()).app.snd_mode, 2, "what was kept before is still there");
    assert.deepStrictEqual(await s.js(() => Dialbee.notes), []);
  }));

test("a full storage fails a save and says so once, the app runs on, and the next change once there is room saves it all",
  () => withSession({}, async (s) => {
    // The browser's own limit for the origin, set before the app first stores anything
    // (Chromium holds on to the room it found for a store once it found some).
    const c = await s.page.target().createCDPSession();
    await s.page.goto(`${s.origin}/manifest.webmanifest`);
    await c.send("Storage.overrideQuotaForOrigin", { origin: s.origin, quotaSize: 1 });
    await s.loadSettled();
    assert.strictEqual(await tapMode(s), 2);
    await saved(s);
    assert.strictEqual(await tapMode(s), 1);
    await saved(s);
    assert.ok(await s.js(() => Module.dialbeeStore.errors >= 2), "the saves failed");
    const refused = warnings(s, /refused to save/);
    assert.strictEqual(refused.length, 1, `said once: ${JSON.stringify(refused)}`);
    assert.match(refused[0].text, /refused to save .*QuotaExceededError/);
    const st = await s.state();
    const five = key(st, 5), from = s.lines.length;
    await s.tap(five.x, five.y);
    await s.waitLine((l) => l.ev === "sound", "a key still sounds", 5000, from);

    await c.send("Storage.overrideQuotaForOrigin", { origin: s.origin });
    await c.detach();
    assert.strictEqual(await tapMode(s), 0);
    await saved(s);
    const again = warnings(s, /saved again/);
    assert.strictEqual(again.length, 1);
    // Everything the app wrote while the storage was full, the start's files too.
    assert.match(again[0].text, /gruns\.dat.*mod\.ini/);
    await s.page.reload({ waitUntil: "load" });
    await s.waitFirstFrame();
    assert.strictEqual((await s.state()).app.snd_mode, 0, "the change after the full storage was kept");
  }));
