// Sound under a phone browser's rules: audio that starts only from a touch's end, comes back
// after the system took it, and rests while nothing sounds or the page is hidden; the frame
// loop rests too while nothing changes, and a touch wakes it.
"use strict";
const assert = require("assert");
const { test } = require("node:test");
const { NO_IDLE_CALLS, key, withSession } = require("./support.js");

// Chromium itself keeps the page's audio suspended until a user's activation (a touch's
// end, not its start). On top of that, the rules of iOS: resume() counts only inside the
// handler of a touchend, click or keydown until the context has once started so, and never
// while the system holds the audio (window.interrupted: a call, the lock screen). And a
// watch on what comes out: `heard` keeps the times of the latest buffers that held sound.
function phoneAudio() {
  // How many animation frames are asked for and not yet run: none once the frame loop
  // sleeps through the frames the app promised quiet.
  const raf = window.requestAnimationFrame.bind(window);
  window.framesPending = 0;
  window.requestAnimationFrame = (f) => {
    window.framesPending++;
    return raf((t) => {
      window.framesPending--;
      f(t);
    });
  };
  const started = new WeakSet();
  const resume = AudioContext.prototype.resume;
  window.interrupted = false;
  AudioContext.prototype.resume = function () {
    const ev = window.event && window.event.isTrusted ? window.event.type : "";
    const gesture = ["touchend", "click", "keydown"].includes(ev);
    if (window.interrupted || !(started.has(this) || gesture))
      return Promise.reject(new DOMException("not allowed here", "NotAllowedError"));
    started.add(this);
    return resume.call(this);
  };
  window.heard = [];
  const make = AudioContext.prototype.createScriptProcessor;
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = make.apply(this, args);
    let handler = null;
    Object.defineProperty(node, "onaudioprocess", { get: () => handler, set: (f) => { handler = f; } });
    node.addEventListener("audioprocess", (e) => {
      if (handler) handler.call(node, e);
      let peak = 0;
      for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
        const d = e.outputBuffer.getChannelData(c);
        for (let i = 0; i < d.length; i++) peak = Math.max(peak, Math.abs(d[i]));
      }
      if (peak > 1e-3) window.heard.push(performance.now());
      if (window.heard.length > 500) window.heard.splice(0, 250);
    });
    return node;
  };
}

const state = (s) => s.js(() => Module.SDL2.audioContext.state);

// Taps a key and waits until its note comes out of the audio; gives the milliseconds from
// the tap to the sound.
async function heardKey(s, st, digit) {
  const k = key(st, digit);
  const before = await s.js(() => performance.now());
  const from = s.lines.length;
  await s.tap(k.x, k.y);
  await s.waitSound(`snd_note${digit}`, from);
  const at = await s.until((t) => window.heard.find((h) => h > t),
    `the note of ${digit} heard`, 15000, before);
  return at - before;
}

test("the sound starts at a touch's end, comes back after the system took it, and rests when silent or hidden, the frame loop with it",
  () => withSession({ beforeLoad: phoneAudio, files: NO_IDLE_CALLS }, async (s) => {
    const st = await s.loadSettled();
    assert.strictEqual(await state(s), "suspended", "no sound before anyone touched the page");

    // The first touch: only its end may start the audio.
    await heardKey(s, st, 5);
    assert.strictEqual(await state(s), "running");

    // Nothing sounds or moves for a while: the audio rests, the frame loop takes no animation
    // frames, and the next key wakes both and is heard.
    await s.until(() => Module.SDL2.audioContext.state === "suspended", "the audio resting", 30000);
    await s.until(() => window.framesPending === 0, "the frame loop asleep", 30000);
    const ms = await heardKey(s, st, 7);
    console.log(`# a key after the rest sounds ${ms.toFixed(0)} ms after the tap`);

    // The system takes the audio: while it holds it a touch cannot bring it back; once it
    // lets go, the next touch does.
    await s.js(() => {
      window.interrupted = true;
      return Module.SDL2.audioContext.suspend();
    });
    const k8 = key(st, 8), from = s.lines.length;
    await s.tap(k8.x, k8.y);
    await s.waitSound("snd_note8", from);
    await s.frames(5);
    assert.strictEqual(await state(s), "suspended");
    await s.js(() => { window.interrupted = false; });
    await heardKey(s, st, 9);
    assert.strictEqual(await state(s), "running");

    // Hidden (another tab in front): the audio rests at once; back, a touch is heard.
    const other = await s.browser.newPage();
    await other.bringToFront();
    await s.until(() => document.hidden && Module.SDL2.audioContext.state === "suspended", "resting while hidden");
    await other.close();
    await s.page.bringToFront();
    await heardKey(s, st, 2);
  }));
