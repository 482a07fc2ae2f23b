// The app in headless Chromium: the main screen as the desktop draws it, keys that sound,
// five fingers at once, and the back key from Escape and from the back gesture.
"use strict";
const assert = require("assert");
const fs = require("fs");
const { test } = require("node:test");
const { compare, deskShot, element, key, withSession } = require("./support.js");

async function keys(s) {
  const st = await s.state();
  return (d) => key(st, d);
}

test("the page shows the main screen as the desktop draws it", () => withSession({}, async (s) => {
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
}));

test("taps on 3, 4 and 5 play their notes and show the face of 345", () => withSession({}, async (s) => {
  await s.loadSettled();
  const at = await keys(s);
  const from = s.lines.length;
  for (const d of [3, 4, 5]) await s.tap(at(d).x, at(d).y);
  for (const d of [3, 4, 5])
    await s.waitSound(`snd_note${d}`, from);
  const st = await s.state();
  const dialer = element(st, "obj_dialer");
  assert.strictEqual(dialer.fields.str, "345");
  // 345 is the phone book's third number: its face shows.
  assert.strictEqual(dialer.fields.img, st.app.phones.indexOf(345));
  assert.strictEqual(dialer.fields.img, 2);
}));

// Headless Chromium lets any page play; phones' browsers start a page's audio suspended
// until someone touches it. This page's audio starts so, as there.
function audioLikeAPhone() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(o) {
      super(o);
      this.held = true;
      super.suspend();
    }
    get state() { return this.held ? "suspended" : super.state; }
    resume() {
      this.held = false;
      return super.resume();
    }
  };
}

test("the sound starts with the first touch, as browsers allow", () => withSession({ beforeLoad: audioLikeAPhone }, async (s) => {
  await s.loadSettled();
  const audio = () => s.page.evaluate(() => Module.SDL2.audioContext.state);
  assert.strictEqual(await audio(), "suspended", "no sound before anyone touched the page");
  const at = await keys(s);
  const from = s.lines.length;
  await s.tap(at(5).x, at(5).y);
  await s.waitSound("snd_note5", from);
  assert.strictEqual(await audio(), "running");
}));

test("five fingers landing at once are five presses in one frame", () => withSession({}, async (s) => {
  await s.loadSettled();
  const at = await keys(s);
  const from = s.lines.length;
  await s.touchAll([1, 2, 6, 7, 9].map(at));
  const notes = [1, 2, 6, 7, 9];
  const lines = [];
  for (const d of notes)
    lines.push(await s.waitSound(`snd_note${d}`, from));
  assert.strictEqual(new Set(lines.map((l) => l.f)).size, 1, "the five notes start in one frame");
  const st = await s.state();
  assert.strictEqual([...element(st, "obj_dialer").fields.str].sort().join(""), "12679");
}));

test("a link opens in a new tab that cannot reach back into the app", () => withSession({
  beforeLoad: () => {
    window.opened = [];
    window.open = (...args) => { window.opened.push(args); return null; };
  },
}, async (s) => {
  await s.loadSettled();
  await s.throughGate("obj_pk");
  let st;
  do {
    await s.frames(10);
    st = await s.state();
  } while (st.screen !== "room_pk");
  const other = element(st, "obj_other");
  const from = s.lines.length;
  await s.tap(other.x, other.y);
  const line = await s.waitLine((l) => l.ev === "url", "a link opened", 5000, from);
  const opened = await s.page.evaluate(() => window.opened);
  assert.deepStrictEqual(opened, [[line.url, "_blank", "noopener,noreferrer"]]);
  assert.match(line.url, /^https:\/\//);
}));

test("Escape and the back gesture are the back key: the exit prompt, then the end", () => withSession({}, async (s) => {
  await s.loadSettled();
  const at = await keys(s);
  await s.tap(at(1).x, at(1).y);  // someone has used the page: its history entry is made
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
}));
