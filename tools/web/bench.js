// ./dev bench web: the web build in headless Chromium from the local server. Prints the time
// from navigation to the first frame on a first visit (an empty profile: nothing cached)
// and on a later visit (everything cached), and what the first visit downloads.
"use strict";
const { Session } = require("../../tests/web/support.js");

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
})().catch((e) => {
  console.error(`bench web: ${e.stack || e}`);
  process.exit(1);
});
