// The browser's HTTP client on its own (build/web/probe: the client and a storage folder in
// a page), against the local servers as another origin: whole files only, caps and the idle
// deadline, sixteen in flight, cancel.
"use strict";
const assert = require("assert");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { test } = require("node:test");
const { launch, serve, startServers, TOOLS } = require("./support.js");

const PROBE = path.join(path.dirname(require.resolve("./support.js")), "../../build/web/probe");

async function withProbe(serverArgs, body) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-fetch-"));
  const site = await serve(process.env.DIALBEE_WEB_PROBE || PROBE, 0);
  const origin = `http://127.0.0.1:${site.port}`;
  const servers = await startServers(origin, serverArgs);
  const browser = await launch(path.join(dir, "profile"));
  try {
    const page = (await browser.pages())[0] || (await browser.newPage());
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e && e.message || e)));
    await page.goto(origin + "/", { waitUntil: "load" });
    await page.waitForFunction(() => window.probeReady, { timeout: 20000 });
    // The page's side: requests made through the client, and polls until each has ended.
    await page.evaluate(() => {
      const c = (name, ret, types, args) => Module.ccall(name, ret, types, args);
      window.probe = {
        open: (max, idle) => c("probe_open", null, ["number", "number"], [max, idle]),
        text: (url) => c("probe_get_text", "number", ["string"], [url]),
        file: (url, dest) => c("probe_get_file", "number", ["string", "string"], [url, dest]),
        cancel: (h) => c("probe_cancel", null, ["number"], [h]),
        running: () => c("probe_running", "number", [], []),
        inFlight: () => c("probe_in_flight", "number", [], []),
        poll: () => JSON.parse(c("probe_poll", "string", [], [])),
        write: (name, text) => c("probe_write", "boolean", ["string", "string"], [name, text]),
        read: (name) => JSON.parse(c("probe_read", "string", ["string"], [name])),
        files: () => JSON.parse(c("probe_files", "string", [], [])),
        // Every notification until the handles have all ended (or the time is up).
        until: (handles, ms) => new Promise((resolve) => {
          const seen = [], open = new Set(handles), stop = Date.now() + ms;
          const step = () => {
            for (const e of window.probe.poll()) {
              seen.push(e);
              if (e.status !== 1) open.delete(e.handle);
            }
            if (!open.size || Date.now() > stop) resolve(seen);
            else setTimeout(step, 5);
          };
          step();
        }),
      };
    });
    await body({ page, root: servers.url, voice: servers.url + "num_ogg_loc/" });
    assert.deepStrictEqual(errors, [], "the page threw nothing");
  } finally {
    await browser.close();
    servers.proc.kill("SIGTERM");
    await new Promise((r) => site.server.close(() => r()));
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// Each faulty answer on a path of its own, all requested at once beside a good one.
const FILE_CASES = [
  // [fault, destination, the code told with the failure (null: any)]
  ["404", "de/0.wav", 404], ["500", "de/1.wav", 500], ["redirect", "de/2.wav", null],
  ["html200", "de/3.wav", 200], ["empty", "de/4.wav", 200], ["short", "de/5.wav", null],
  ["cut", "de/6.wav", null], ["nolen", "de/7.wav", 200], ["huge", "de/8.wav", 200],
  ["huge-nolen", "de/9.wav", 200], ["nolen", "fr/0.ogg", 200], ["html200", "fr/1.ogg", 200],
  ["stall", "fr/2.wav", null], ["bomb", "house.png", 200],
];

test("a file takes its name only when it came whole and good; text answers only fit", () => withProbe([
  ...FILE_CASES.flatMap(([fault, dest]) => ["--fault", `${fault}:/${dest}`]),
  "--fault", "404:/four", "--fault", "huge:/big", "--fault", "huge-nolen:/long",
  "--huge-mb", "40", "--stall-secs", "6",
], async ({ page, root, voice }) => {
  const urls = FILE_CASES.map(([, dest]) => (dest.endsWith(".png") ? root + "ads1/" : voice) + dest);
  const res = await page.evaluate(async (cases, urls, root, voice) => {
    const p = window.probe;
    p.open(16, 3000);  // a stalled answer fails after 3 s without a byte
    const before = "an earlier good file";
    for (const [, dest] of cases) p.write(dest, before);
    const bad = cases.map(([, dest], i) => p.file(urls[i], dest));
    const good = p.file(voice + "it/3.wav", "it/3.wav");
    const texts = ["four", "big", "long"].map((t) => p.text(root + t));
    const seen = await p.until([...bad, good, ...texts], 30000);
    return {
      bad, good, texts, seen, files: p.files(),
      kept: cases.map(([, dest]) => p.read(dest) === before),
    };
  }, FILE_CASES, urls, root, voice);

  const done = (h) => res.seen.filter((e) => e.handle === h && e.status !== 1);
  FILE_CASES.forEach(([fault, dest, code], i) => {
    const d = done(res.bad[i]);
    assert.strictEqual(d.length, 1, `${fault} ${dest}: ended once`);
    assert.strictEqual(d[0].status, -1, `${fault} ${dest}: failed`);
    assert.strictEqual(d[0].result, "");
    assert.strictEqual(d[0].url, urls[i]);
    if (code !== null) assert.strictEqual(d[0].code, code, `${fault} ${dest}: the code`);
    assert.ok(res.kept[i], `${fault} ${dest}: the earlier file stays`);
  });
  const g = done(res.good);
  assert.strictEqual(g.length, 1);
  assert.strictEqual(g[0].status, 0);
  assert.strictEqual(g[0].result, "it/3.wav");
  const want = fs.statSync(path.join(TOOLS, "server_data/voice/it/3.wav")).size;
  assert.strictEqual(res.files["it/3.wav"], want, "the good file whole");
  // Nothing else: no temporaries.
  assert.deepStrictEqual(Object.keys(res.files).sort(),
    [...FILE_CASES.map(([, d]) => d), "it/3.wav"].sort());

  const [four, big, long] = res.texts.map(done);
  assert.strictEqual(four[0].status, 0, "a text answer stands with its code");
  assert.strictEqual(four[0].code, 404);
  for (const t of [big, long]) {
    assert.strictEqual(t[0].status, -1, "a text past its cap fails");
    assert.strictEqual(t[0].result, "");
  }
}));

test("at most sixteen transfers run at once; the others wait their turn and all end well", () => withProbe(
  ["--fault", "delay:/ru/", "--stall-secs", "1"], async ({ page, voice }) => {
  const res = await page.evaluate(async (voice) => {
    const p = window.probe;
    p.open(16, 10000);
    const handles = [];
    for (let i = 0; i < 40; i++) handles.push(p.file(`${voice}ru/${i % 10}.wav`, `copy${i}/ru/${i % 10}.wav`));
    const inFlight = p.inFlight();
    let most = 0, early = 0;
    const until = Date.now() + 600;
    while (Date.now() < until) {
      early += p.poll().length;
      most = Math.max(most, p.running());
      await new Promise((r) => setTimeout(r, 5));
    }
    const seen = await p.until(handles, 60000);
    return { handles, inFlight, most, early, seen, files: Object.keys(p.files()).length };
  }, voice);
  assert.strictEqual(res.inFlight, 40);
  assert.strictEqual(res.early, 0, "each held back a second");
  assert.strictEqual(res.most, 16);
  for (const h of res.handles) {
    const d = res.seen.filter((e) => e.handle === h && e.status !== 1);
    assert.strictEqual(d.length, 1);
    assert.strictEqual(d[0].status, 0);
  }
  assert.strictEqual(res.files, 40);
}));

test("a cancelled request ends at once and silently, running or waiting", () => withProbe(
  ["--fault", "stall:/ru/", "--stall-secs", "5"], async ({ page, voice }) => {
  const res = await page.evaluate(async (voice) => {
    const p = window.probe;
    p.open(1, 20000);
    const running = p.file(voice + "ru/1.wav", "ru/1.wav");
    const waiting = p.file(voice + "ru/2.wav", "ru/2.wav");
    const refused = p.file(voice + "ru/3.wav", "../3.wav");
    const first = p.poll();  // the refused name fails at the first poll
    await new Promise((r) => setTimeout(r, 200));
    const later = p.poll();
    const before = { running: p.running(), files: Object.keys(p.files()).length };
    p.cancel(running);
    p.cancel(waiting);
    p.cancel(running);  // again, and an unknown handle: nothing happens
    p.cancel(12345);
    const after = { inFlight: p.inFlight(), files: Object.keys(p.files()) };
    let told = 0;
    for (let i = 0; i < 20; i++) {
      told += p.poll().length;
      await new Promise((r) => setTimeout(r, 10));
    }
    // And the client goes on serving new requests.
    const h = p.text(voice + "set_loc.php?loc=en");
    const next = (await p.until([h], 10000)).find((e) => e.handle === h);
    return { refused, first, later, before, after, told, next };
  }, voice);
  assert.deepStrictEqual(res.first.map((e) => [e.handle, e.status]), [[res.refused, -1]]);
  assert.deepStrictEqual(res.later, []);
  assert.deepStrictEqual(res.before, { running: 1, files: 1 }, "the running one's temporary only");
  assert.deepStrictEqual(res.after, { inFlight: 0, files: [] });
  assert.strictEqual(res.told, 0);
  assert.strictEqual(res.next.status, 0);
  assert.strictEqual(res.next.result, "ok");
}));
