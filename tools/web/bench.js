// ./dev bench web: the web build in headless Chromium from the local server. Prints the time
// from navigation to the first frame on a first visit (an empty profile: nothing cached)
// and on a later visit (everything cached), what the first visit downloads, and the CPU the
// page takes at rest on the main screen against a blank page in another browser beside it;
// fails when the page at rest takes more than 2 % of a core above the blank page.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { NO_IDLE_CALLS, Session, launch } = require("../../tests/web/support.js");

const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

// Bytes of the page's answers from other hosts (the voice-pack and ads servers), read
// from the browser's network log.
async function watchOthers(s) {
  const c = await s.page.target().createCDPSession();
  await c.send("Network.enable");
  const urls = new Map();
  let bytes = 0;
  c.on("Network.responseReceived", (e) => urls.set(e.requestId, e.response.url));
  c.on("Network.loadingFinished", (e) => {
    const u = urls.get(e.requestId) || "";
    if (!u.startsWith(s.origin)) bytes += e.encodedDataLength;
  });
  return () => bytes;
}

async function firstFrame(s) {
  await s.waitFirstFrame();
  return s.page.evaluate(() => Dialbee.firstFrameAt / 1000);
}

// Until the offline cache is complete (the first visit's downloads have all been made).
async function offlineReady(s) {
  await s.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
  });
}

// CPU seconds so far of a browser's processes: its renderers (the pages), and all of them.
async function cpu(browser) {
  const c = await browser.target().createCDPSession();
  const { processInfo } = await c.send("SystemInfo.getProcessInfo");
  await c.detach();
  let renderer = 0, all = 0;
  for (const p of processInfo) {
    all += p.cpuTime;
    if (p.type === "renderer") renderer += p.cpuTime;
  }
  return { renderer, all };
}

const REST_AFTER_S = 12, REST_FOR_S = 20, HIDDEN_FOR_S = 10, BUDGET = 2;

// The main screen left alone (idle calls off, as a parent can), from 12 s after its first
// frame for 20 s, beside a browser showing a blank page; then hidden behind another tab.
async function atRest() {
  const s = await Session.open({ files: NO_IDLE_CALLS });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-blank-"));
  const blank = await launch(dir);
  try {
    const page = (await blank.pages())[0] || (await blank.newPage());
    await page.setViewport({ width: 576, height: 1024, isMobile: true, hasTouch: true });
    await page.goto("about:blank");
    await s.loadSettled();
    const shown = await s.js(() => Dialbee.firstFrameAt);
    const now = await s.js(() => performance.now());
    await new Promise((r) => setTimeout(r, Math.max(0, shown + REST_AFTER_S * 1000 - now)));
    const a0 = await cpu(s.browser), b0 = await cpu(blank), t0 = Date.now();
    await new Promise((r) => setTimeout(r, REST_FOR_S * 1000));
    const a1 = await cpu(s.browser), b1 = await cpu(blank), t1 = Date.now();
    const audio = await s.js(() => Module.SDL2.audioContext.state);
    const pc = (x0, x1, ta, tb) => (100 * (x1 - x0)) / ((tb - ta) / 1000);
    const rest = {
      page: pc(a0.renderer, a1.renderer, t0, t1), pageAll: pc(a0.all, a1.all, t0, t1),
      blank: pc(b0.renderer, b1.renderer, t0, t1), blankAll: pc(b0.all, b1.all, t0, t1), audio,
    };
    const other = await s.browser.newPage();
    await other.bringToFront();
    const h0 = await cpu(s.browser), th0 = Date.now();
    await new Promise((r) => setTimeout(r, HIDDEN_FOR_S * 1000));
    const h1 = await cpu(s.browser), th1 = Date.now();
    rest.hidden = pc(h0.renderer, h1.renderer, th0, th1);
    return rest;
  } finally {
    await blank.close().catch(() => {});
    fs.rmSync(dir, { recursive: true, force: true });
    await s.close();
  }
}

(async () => {
  const cold = [], warm = [];
  let download = 0, app = 0;
  for (let run = 0; run < 3; run++) {
    const s = await Session.open();
    try {
      const others = await watchOthers(s);
      await s.page.goto(s.url(), { waitUntil: "load" });
      cold.push(await firstFrame(s));
      await offlineReady(s);
      await s.frames(60);
      app = s.site.bytesSent();
      download = app + others();
      for (let i = 0; i < 3; i++) {
        await s.page.goto(s.url(), { waitUntil: "load" });
        warm.push(await firstFrame(s));
      }
    } finally {
      await s.close();
    }
  }
  const mb = (b) => (b / 1e6).toFixed(2);
  console.log(`first visit, navigation to first frame   ${median(cold).toFixed(3)} s  (median of ${cold.length})`);
  console.log(`later visit, navigation to first frame   ${median(warm).toFixed(3)} s  (median of ${warm.length})`);
  console.log(`first visit downloads                    ${mb(download)} MB  (the app's files ${mb(app)} MB)`);

  const r = await atRest();
  const f = (v) => `${v.toFixed(1)} % of a core`;
  console.log(`at rest, the page's renderer                ${f(r.page)}  (the whole browser ${f(r.pageAll)}; audio ${r.audio})`);
  console.log(`at rest, a blank page's renderer            ${f(r.blank)}  (the whole browser ${f(r.blankAll)})`);
  console.log(`hidden, the page's renderer                 ${f(r.hidden)}`);
  const over = r.page - r.blank;
  console.log(`the page at rest above a blank page         ${over.toFixed(1)} % (budget ${BUDGET} %)`);
  if (over > BUDGET) {
    console.error(`bench web: the page at rest takes ${over.toFixed(1)} % of a core above a blank page, over the budget of ${BUDGET} %`);
    process.exitCode = 1;
  }
})().catch((e) => {
  console.error(`bench web: ${e.stack || e}`);
  process.exit(1);
});
