// The storage folder in the browser's IndexedDB: what the app writes outlives a reload and
// a closed tab; a browser that refuses or fills its IndexedDB leaves the app running.
"use strict";
const assert = require("assert");
const { test } = require("node:test");
const { element, key, saved, withSession } = require("./support.js");

async function tapMode(s) {
  const st = await s.state();
  const mode = element(st, "obj_btn_mode");
  await s.tap(mode.x, mode.y);
  await s.frames(3);
  return (await s.state()).app.snd_mode;
}

test("the mode key's choice outlives a reload and a closed tab", () => withSession({}, async (s) => {
  await s.loadSettled();
  assert.strictEqual((await s.state()).app.snd_mode, 0);
  // The mode key goes 0 (notes), 2 (spoken digits), 1 (sounds).
  assert.strictEqual(await tapMode(s), 2);
  await saved(s);
  await s.reload();
  assert.strictEqual((await s.state()).app.snd_mode, 2, "after a reload");

  await s.settle();
  assert.strictEqual(await tapMode(s), 1);
  await saved(s);
  await s.page.close();
  s.page = await s.browser.newPage();
  await s.page.setViewport({ width: 576, height: 1024, isMobile: true, hasTouch: true });
  await s.page.exposeFunction("dialbeeTrace", (line) => s.lines.push(JSON.parse(line)));
  await s.load();
  assert.strictEqual((await s.state()).app.snd_mode, 1, "in a new tab");
}));

test("a browser that refuses its IndexedDB still runs the app, on its defaults", () => withSession({
    beforeLoad: () => {
      indexedDB.open = () => { throw new DOMException("refused", "SecurityError"); };
    },
  }, async (s) => {
  await s.loadSettled();
  await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "room_main");
  assert.strictEqual(await tapMode(s), 2);
  await s.reload();
  assert.strictEqual((await s.state()).app.snd_mode, 0, "nothing was kept");
}));

test("a full IndexedDB keeps what it held and the app runs on", () => withSession({}, async (s) => {
  await s.loadSettled();
  assert.strictEqual(await tapMode(s), 2);
  await saved(s);
  await s.page.evaluateOnNewDocument(() => {
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("full", "QuotaExceededError");
    };
  });
  await s.reload();
  assert.strictEqual((await s.state()).app.snd_mode, 2, "what was saved reads back");
  await s.settle();
  assert.strictEqual(await tapMode(s), 1, "the app goes on");
  await saved(s);
  assert.ok(await s.page.evaluate(() => Module.dialbeeStoreErrors > 0), "the save failed");
  const st = await s.state();
  const from = s.lines.length;
  const five = key(st, 5);
  await s.tap(five.x, five.y);
  await s.waitLine((l) => l.ev === "sound", "a key still sounds", 5000, from);
  await s.reload();
  assert.strictEqual((await s.state()).app.snd_mode, 2, "the failed save broke nothing");
}));
