// The app in headless Chromium: the main screen as the desktop draws it, keys that sound,
// five fingers at once, and the back key from Escape and from the back gesture.
"use strict";
const assert = require("assert");
const fs = require("fs");
const { test } = require("node:test");
const { Session, element, compare, deskShot } = require("./support.js");

async function keys(s) {
  const st = await s.state();
  const at = {};
  for (const e of st.elements) if (e.kind === "obj_btn") at[e.fields.numb] = { x: e.x, y: e.y };
  return at;
}

test("the page shows the main screen as the desktop draws it", async () => {
  const s = await Session.open();
  try {
    await s.load();
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "room_main entered");
    // Past the drawer's first show (2 s) and before anything calls in.
    let st = await s.state();
    while (st.f < 300) {
      await s.frames(10);
      st = await s.state();
    }
    assert.strictEqual(st.screen, "room_main");
    const web = await s.page.screenshot({ type: "png" });

    // The status bar (clock, random signal and battery) and the banner above it differ by
    // nature; the rest of the screen must match.
    const d = await compare(s.page, web, deskShot(s, st.f), 145);
    assert.ok(d.far !== undefined, `screenshot sizes differ: ${d.size}`);
    console.log(`# main screen against the desktop's: ${JSON.stringify(d)}`);
    assert.ok(d.far < 0.005 && d.mean < 2, `main screen differs from the desktop's: ${JSON.stringify(d)}`);
    assert.deepStrictEqual(s.errors, []);
  } finally {
    await s.close();
  }
});

test("taps on 3, 4 and 5 play their notes and show the face of 345", async () => {
  const s = await Session.open();
  try {
    await s.loadSettled();
    const at = await keys(s);
    const from = s.lines.length;
    for (const d of [3, 4, 5]) await s.tap(at[d].x, at[d].y);
    for (const d of [3, 4, 5])
      await s.waitLine((l) => l.ev === "sound" && l.name === `snd_note${d}`, `note ${d}`, 5000, from);
    const st = await s.state();
    const dialer = element(st, "obj_dialer");
    assert.strictEqual(dialer.fields.str, "345");
    // 345 is the phone book's third number: its face shows.
    assert.strictEqual(dialer.fields.img, st.app.phones.indexOf(345));
    assert.strictEqual(dialer.fields.img, 2);
  } finally {
    await s.close();
  }
});

test("five fingers landing at once are five presses in one frame", async () => {
  const s = await Session.open();
  try {
    await s.loadSettled();
    const at = await keys(s);
    const from = s.lines.length;
    await s.touchAll([1, 2, 6, 7, 9].map((d) => at[d]));
    const notes = [1, 2, 6, 7, 9];
    const lines = [];
    for (const d of notes)
      lines.push(await s.waitLine((l) => l.ev === "sound" && l.name === `snd_note${d}`, `note ${d}`, 5000, from));
    assert.strictEqual(new Set(lines.map((l) => l.f)).size, 1, "the five notes start in one frame");
    const st = await s.state();
    assert.strictEqual([...element(st, "obj_dialer").fields.str].sort().join(""), "12679");
  } finally {
    await s.close();
  }
});

test("Escape and the back gesture are the back key: the exit prompt, then the end", async () => {
  const s = await Session.open();
  try {
    await s.loadSettled();
    const at = await keys(s);
    await s.tap(at[1].x, at[1].y);  // someone has used the page: its history entry is made
    await s.page.keyboard.press("Escape");
    await s.frames(5);
    let st = await s.state();
    assert.strictEqual(element(st, "obj_ex").fields.exitable, 1, "Escape shows the exit prompt");
    await s.frames(200);  // the prompt goes after 3 s
    st = await s.state();
    assert.strictEqual(element(st, "obj_ex").fields.exitable, 0);

    await s.page.goBack();  // the browser's own back, as the system gesture asks it
    await s.frames(5);
    st = await s.state();
    assert.strictEqual(element(st, "obj_ex").fields.exitable, 1, "the back gesture shows it");
    assert.ok(s.page.url().startsWith(s.origin), "the page stays");
    await s.page.goBack();
    await s.waitLine((l) => l.ev === "quit", "the app ends at the second back");
    assert.ok(await s.page.evaluate(() => getComputedStyle(document.getElementById("bye")).display !== "none"));
  } finally {
    await s.close();
  }
});
