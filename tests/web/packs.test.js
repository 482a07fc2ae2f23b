// Voice packs in the browser: the picker behind the parents' question, the pack downloaded
// through fetch from the local server (another origin: its answers carry the page's
// origin), and a failed download ending in the failure message.
"use strict";
const assert = require("assert");
const { test } = require("node:test");
const { element, withSession } = require("./support.js");

test("a voice pack downloads through fetch and its digits speak", () => withSession({}, async (s) => {
  await s.loadSettled();
  const from = s.lines.length;
  await s.pickLanguage("de");
  await s.waitLine((l) => l.ev === "screen" && l.name === "room_loading", "the loading screen", 10000, from);
  // Every file of the pack comes through the browser and is saved.
  await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "back on the main screen", 30000, from);
  const done = s.lines.slice(from).filter((l) => l.ev === "http_done" && l.status === 0 &&
    /\/num_ogg_loc\/de\/\d\.wav$/.test(l.url));
  assert.strictEqual(new Set(done.map((l) => l.url)).size, 10, "ten files downloaded");
  assert.ok(done.every((l) => l.code === 200));
  let st = await s.settle();
  assert.strictEqual(st.app.current_mod, "de");

  // Spoken digits (the mode key: notes, then spoken digits), then a 5.
  assert.match((await s.speak(5)).file, /(^|\/)de\/5\.wav$/);
  // Downloads write and rename files while the storage saves: every save went through.
  const refused = s.console.filter((m) => /storage: the browser refused/.test(m.text));
  assert.deepStrictEqual(refused, [], "no save failed meanwhile");
}));

// The message the app shows over its picture, if any: its lines.
async function message(s) {
  const m = element(await s.state(), "obj_message");
  return m ? m.fields.lines : null;
}

// A pack file cut short, stalled, or not a sound at all: that request fails, the pack is
// not taken, and the failure message shows.
for (const c of [
  { what: "cut short", args: ["--fault", "cut:/de/3.wav"] },
  { what: "answered with a web page", args: ["--fault", "html200:/de/3.wav"] },
  { what: "stalled", args: ["--fault", "stall:/de/3.wav", "--stall-secs", "60"] },
]) {
  test(`a download ${c.what} fails, and its message shows`, () => withSession({ serverArgs: c.args }, async (s) => {
    await s.loadSettled();
    const from = s.lines.length;
    await s.pickLanguage("de");
    const failed = await s.waitLine((l) => l.ev === "http_done" && /\/de\/3\.wav$/.test(l.url) &&
      l.status !== 1, "the file's end", 30000, from);
    assert.strictEqual(failed.status, -1, "a failed request");
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "back on the main screen", 30000, from);
    assert.strictEqual((await s.state()).app.current_mod, "en", "the previous language stays");
    const shown = await message(s);
    assert.ok(shown && shown.length >= 1, "the failure message shows");
    await s.waitLine((l) => l.ev === "debug" && /^Во время загрузки произошла ошибка\.#/.test(l.text), "the failure's text", 5000, from);
  }));
}

// The picker then says so under the languages on the device, with a way to try again, and
// no spinner is left turning.
test("answers the browser may not read are failed requests, and the picker says so", () => withSession({ allowOrigin: "http://127.0.0.1:9" }, async (s) => {
  await s.loadSettled();
  const from = s.lines.length;
  await s.throughGate("obj_ch_lang");
  const failed = await s.waitLine((l) => l.ev === "http_done" && /get_list\.php/.test(l.url), "the list's end", 15000, from);
  assert.strictEqual(failed.status, -1);
  await s.frames(5);
  const list = element(await s.state(), "obj_btn_get_list");
  assert.strictEqual(list.fields.notice, 2, "the voice server does not answer");
  assert.strictEqual(list.fields.list_handle, -1, "the request is over");
  await s.waitLine((l) => l.ev === "debug" && l.text === "Ошибка_сети! -1", "the failure's text", 5000, from);
}));
