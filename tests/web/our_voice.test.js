// "Our voice" in the browser: a grown-up records the ten digits through the page's
// microphone (Chromium's fake one, fed from a WAV file, its permission granted), chooses the
// family's voice in the picker, and after a reload with no network at all the keys speak it.
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { test } = require("node:test");
const { NO_IDLE_CALLS, cached, element, key, saved, withSession } = require("./support.js");

// A second of sound for the microphone, played round and round: a hum of 0.4 s (a word's
// length), then quiet. Any two seconds recorded hold one.
function humWav(file) {
  const rate = 48000, n = rate;
  const data = Buffer.alloc(2 * n);
  for (let i = 0; i < 0.4 * rate; i++) {
    const env = Math.sin(Math.PI * i / (0.4 * rate));
    data.writeInt16LE(Math.round(12000 * env * Math.sin(2 * Math.PI * 330 * i / rate)), 2 * i);
  }
  const head = Buffer.alloc(44);
  head.write("RIFF", 0);
  head.writeUInt32LE(36 + data.length, 4);
  head.write("WAVEfmt ", 8);
  head.writeUInt32LE(16, 16);
  head.writeUInt16LE(1, 20);
  head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24);
  head.writeUInt32LE(2 * rate, 28);
  head.writeUInt16LE(2, 32);
  head.writeUInt16LE(16, 34);
  head.write("data", 36);
  head.writeUInt32LE(data.length, 40);
  fs.writeFileSync(file, Buffer.concat([head, data]));
}

const micDir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-mic-"));
const mic = path.join(micDir, "hum.wav");
humWav(mic);

const fakeMic = ["--use-fake-ui-for-media-stream", "--use-fake-device-for-media-stream",
  `--use-file-for-fake-audio-capture=${mic}`];

async function tapElement(s, kind, fields = {}) {
  const e = element(await s.state(), kind, fields);
  assert.ok(e, `${kind} ${JSON.stringify(fields)} on the screen`);
  await s.tap(e.x, e.y);
}

test("ten digits recorded with the microphone speak on the keys, also offline after a reload", () => withSession({ browserArgs: fakeMic, files: NO_IDLE_CALLS }, async (s) => {
  try {
    await s.loadSettled();
    await s.throughGate("obj_pk");
    await s.waitState((st) => st.screen === "room_pk", "the parents' corner");
    let from = s.lines.length;
    await tapElement(s, "obj_our_voice");
    await s.waitLine((l) => l.ev === "screen" && l.name === "room_voice", "the recorder", 10000, from);
    await s.waitLine((l) => l.ev === "debug" && l.text === "our voice: a microphone", "the microphone allowed", 15000, from);

    for (let d = 0; d < 10; d++) {
      from = s.lines.length;
      await tapElement(s, "obj_voice_btn", { what: 0 });
      const done = await s.waitLine((l) => l.ev === "debug" &&
        /^our voice: (\d recorded|nothing heard)/.test(l.text), `digit ${d} taken`, 30000, from);
      assert.match(done.text, new RegExp(`^our voice: ${d} recorded, `));
      await s.waitLine((l) => l.ev === "sound" && l.file === `family/${d}.wav`, `digit ${d} played back`, 5000, from);
      await s.waitState((st) => element(st, "obj_voice_rec").fields.stage === 0, "the recorder idle again", 15000);
    }
    assert.strictEqual(element(await s.state(), "obj_voice_rec").fields.have, 10);

    // Back to the phone, the family's voice from the picker, the spoken digits on.
    await s.page.keyboard.press("Escape");
    await s.waitState((st) => st.screen === "room_pk", "the corner again");
    await s.page.keyboard.press("Escape");
    await s.settle();
    await s.throughGate("obj_ch_lang");
    const picker = await s.waitState((st) => st.screen === "room_lang" &&
      element(st, "obj_english", { code: "family" }), "Our voice in the picker", 20000);
    const flag = element(picker, "obj_english", { code: "family" });
    assert.strictEqual(flag.fields.ready, 1);
    await s.tap(flag.x, flag.y);
    let st = await s.waitState((st) => st.screen === "room_main", "the phone");
    assert.strictEqual(st.app.current_mod, "family");
    await tapElement(s, "obj_btn_mode");
    await s.waitState((st) => st.app.snd_mode === 2, "the spoken digits");
    await saved(s);
    await cached(s);

    // No servers and no network: the app comes from the offline cache, its storage from
    // IndexedDB, and 3, 4, 5 are said in the family's voice.
    await s.cutOff();
    await s.reload();
    st = await s.settle();
    assert.strictEqual(st.app.current_mod, "family");
    assert.strictEqual(st.app.snd_mode, 2);
    from = s.lines.length;
    for (const d of [3, 4, 5]) {
      const k = key(st, d);
      await s.tap(k.x, k.y);
      await s.waitLine((l) => l.ev === "sound" && l.file === `family/${d}.wav`, `${d} in the family's voice`, 5000, from);
    }
    assert.strictEqual(element(await s.state(), "obj_dialer").fields.img, 2);
  } finally {
    fs.rmSync(micDir, { recursive: true, force: true });
  }
}));
