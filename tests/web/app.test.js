// The app in headless Chromium: the main screen as the desktop draws it, keys that sound,
// five fingers at once, a touch the system takes back, the recorder without a microphone,
// and the back key from Escape and from the back gesture.
"use strict";
const assert = require("assert");
const fs = require("fs");
const { test } = require("node:test");
const { NO_IDLE_CALLS, compare, deskShot, element, key, withSession } = require("./support.js");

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

test("a touch the system takes back is no tap; a recorder without the microphone tells a grown-up, once",
  () => withSession({ files: NO_IDLE_CALLS }, async (s) => {
    await s.browser.defaultBrowserContext().overridePermissions(s.origin, []);
    let st = await s.loadSettled();
    const rec = element(st, "obj_btn_rec"), five = key(st, 5);
    const c = await s.page.target().createCDPSession();
    // A swipe from the screen's edge that began on the record key.
    await c.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: rec.x, y: rec.y, id: 1 }] });
    await s.frames(3);
    await c.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
    let from = s.lines.length;
    await s.tap(five.x, five.y);
    await s.waitSound("snd_note5", from);
    assert.ok(!s.lines.some((l) => l.ev === "screen" && l.name === "room_rec"), "the recorder stayed shut");

    // The microphone refused: the recording goes on (silence), and the grown-up hears why.
    from = s.lines.length;
    await s.tap(rec.x, rec.y);
    await s.waitLine((l) => l.ev === "rec" && l.op === "start_rec", "recording", 10000, from);
    await s.until(() => Dialbee.notes.includes("mic"), "the note about the microphone");
    assert.match(await s.js(() => document.getElementById("note").textContent), /microphone/);
    st = await s.waitState((st) => element(st, "obj_stop"), "the stop key");
    const stop = element(st, "obj_stop");
    await s.tap(stop.x, stop.y);
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "back on the main screen", 10000, from);

    // A new recording (a long press) is not told again.
    await s.settle();
    from = s.lines.length;
    await c.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: rec.x, y: rec.y, id: 1 }] });
    await s.waitLine((l) => l.ev === "rec" && l.op === "start_rec", "recording anew", 10000, from);
    await c.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await s.frames(30);
    assert.deepStrictEqual(await s.js(() => Dialbee.notes), ["mic"]);
    await c.detach();
  }));
