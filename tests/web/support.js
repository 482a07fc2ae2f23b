// What the browser tests share: the page's server, the local voice-pack and ads servers,
// headless Chromium driven by puppeteer-core, and the app's trace read from the page.
"use strict";
const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../tools/web/serve.js");

const ROOT = path.resolve(__dirname, "../..");
const DIST = process.env.DIALBEE_WEB_DIST || path.join(ROOT, "build/web/dist");
const NATIVE = process.env.DIALBEE_NATIVE_BUILD || path.join(ROOT, "build");
// The tree that made the servers' data (./dev's build/host).
const TOOLS = process.env.DIALBEE_HOST_TOOLS || path.join(ROOT, "build/host");
const W = 576, H = 1024;  // the layout: at this viewport one unit is one CSS pixel

function chromium() {
  if (process.env.DIALBEE_CHROMIUM) return process.env.DIALBEE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) {}
    }
  }
  throw new Error("no chromium on PATH (set DIALBEE_CHROMIUM)");
}

// env: the browser's environment (HOME names the user whose NSS database it trusts).
async function launch(userDataDir, extra = [], env = process.env) {
  const args = [...extra, "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--mute-audio",
    `--window-size=${W},${H}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromium(), headless: true, args, userDataDir, env,
    defaultViewport: null, protocolTimeout: 180000,
  });
}

// build/dialbee-servers on a free port, answering the page's origin.
function startServers(origin, extra = []) {
  return new Promise((resolve, reject) => {
    const p = spawn(path.join(NATIVE, "dialbee-servers"),
      ["--port", "0", "--allow-origin", origin, ...extra], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    // Cleared once started: a pending timer would hold the test file open.
    const late = setTimeout(() => reject(new Error("dialbee-servers did not start")), 20000);
    p.on("error", (e) => { clearTimeout(late); reject(e); });
    p.stdout.on("data", (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m) {
        clearTimeout(late);
        resolve({ proc: p, port: Number(m[1]), url: `http://127.0.0.1:${m[1]}/` });
      }
    });
  });
}

// One browser profile (a fresh user-data folder: cache, IndexedDB, offline cache) with the
// page and servers it talks to; `lines` collects the app's trace lines of the current page.
// opts.site ({url, home}): a published site that is the page's origin and both servers,
// for a browser whose user's home is `home`.
class Session {
  static async open(opts = {}) {
    const s = new Session();
    s.dir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-web-"));
    if (opts.site) {
      s.origin = opts.site.url.replace(/\/$/, "");
      s.servers = { url: opts.site.url };
    } else {
      s.site = await serve(opts.dist || DIST, 0, { cache: opts.cache });
      s.origin = `http://127.0.0.1:${s.site.port}`;
      s.servers = await startServers(opts.allowOrigin || s.origin, opts.serverArgs || []);
    }
    s.browserArgs = opts.browserArgs || [];
    s.browserEnv = opts.site ? { ...process.env, HOME: opts.site.home } : process.env;
    s.browser = await launch(path.join(s.dir, "profile"), s.browserArgs, s.browserEnv);
    s.lines = [];
    s.errors = [];
    s.console = [];
    await s.newPage((await s.browser.pages())[0]);
    if (opts.beforeLoad) await s.page.evaluateOnNewDocument(opts.beforeLoad);
    s.files = opts.files || null;
    return s;
  }

  // A new tab (or the given one) for the app, at the layout's size, read as the first was.
  async newPage(page) {
    this.page = page || (await this.browser.newPage());
    await this.page.setViewport({ width: W, height: H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await this.page.exposeFunction("dialbeeTrace", (line) => this.lines.push(JSON.parse(line)));
    this.page.on("pageerror", (e) => this.errors.push(String(e && e.message || e)));
    this.page.on("console", (m) => this.console.push({ type: m.type(), text: m.text() }));
    return this.page;
  }

  // The browser ends at once, as a phone ends a browser it has sent away, and starts again
  // on the same profile.
  async restart() {
    const proc = this.browser.process();
    if (proc) proc.kill("SIGKILL");
    await this.browser.close().catch(() => {});
    this.browser = await launch(path.join(this.dir, "profile"), this.browserArgs, this.browserEnv);
    this.workers = null;
    this.cdp = null;
    await this.newPage((await this.browser.pages())[0]);
  }

  // Puts files into the app's stored folder from a page of the origin that does not run the
  // app, in the layout the browser build keeps it in (IDBFS's: the database named after the
  // folder, one record a path).
  async keep(files) {
    await this.page.goto(`${this.origin}/manifest.webmanifest`);
    await this.js((files) => new Promise((ok, fail) => {
      const req = indexedDB.open("/dialbee", 21);
      req.onupgradeneeded = () => req.result.createObjectStore("FILE_DATA")
        .createIndex("timestamp", "timestamp", { unique: false });
      req.onerror = () => fail(req.error);
      req.onsuccess = () => {
        const tx = req.result.transaction(["FILE_DATA"], "readwrite");
        for (const [name, text] of Object.entries(files)) {
          tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666,
            contents: new TextEncoder().encode(text) }, `/dialbee/${name}`);
        }
        tx.oncomplete = () => { req.result.close(); ok(true); };
        tx.onabort = () => fail(tx.error);
      };
    }), files);
  }

  // The app's address with the local servers; IndexedDB gets 30 s to answer at start (a
  // loaded machine may take more than the app's own second and a half).
  url(extra = "") {
    const v = encodeURIComponent(this.servers.url + "num_ogg_loc/");
    const a = encodeURIComponent(this.servers.url);
    if (!/storage-wait=/.test(extra)) extra += "&storage-wait=30000";
    return `${this.origin}/?voice-server=${v}&ads-server=${a}${extra}`;
  }

  // Opens the app and waits for its first frame. Before the first start the storage gets
  // opts.files (name: text), as an earlier start would have left them.
  async load(extra = "") {
    if (this.files) {
      await this.keep(this.files);
      this.files = null;
    }
    this.lines = [];
    await this.page.goto(this.url(extra), { waitUntil: "load" });
    await this.waitFirstFrame();
  }

  // Opens the app and waits until the drawer, shown open for the first two seconds, is in
  // again: it lies over keys 4 and 7 while out.
  async loadSettled(extra = "") {
    await this.load(extra);
    return this.settle();
  }

  async settle() {
    for (;;) {
      const st = await this.state();
      const panel = element(st, "obj_panel");
      if (st.screen === "room_main" && panel && panel.x <= 0 && st.f > 2 * 60) return st;
      await this.frames(10);
    }
  }

  async reload() {
    this.lines = [];
    await this.page.reload({ waitUntil: "load" });
    await this.waitFirstFrame();
  }

  async waitFirstFrame() {
    await this.until(() => window.Dialbee && window.Dialbee.firstFrameAt !== null, "the first frame", 30000);
  }

  // Runs fn(...args) in the page as the page's own script would, and gives its value.
  // puppeteer's evaluate counts as a user's activation of the page, which would let audio
  // start that a browser keeps suspended until someone touches the page.
  async js(fn, ...args) {
    if (!this.cdp || this.cdpPage !== this.page) {
      this.cdp = await this.page.target().createCDPSession();
      this.cdpPage = this.page;
    }
    const r = await this.cdp.send("Runtime.evaluate", {
      expression: `(${fn})(...${JSON.stringify(args)})`,
      returnByValue: true, awaitPromise: true, userGesture: false,
    });
    if (r.exceptionDetails)
      throw new Error(`in the page: ${r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text}`);
    return r.result.value;
  }

  // The browser's network as a phone's: { offline, latency (ms), down and up (bytes a
  // second) }; {} is the machine's own. Set through the session the page is read with: the
  // browser applies the conditions of the session that set them last at a navigation.
  // The page's service worker gets the same network, now and when it starts later.
  async network({ offline = false, latency = 0, down = -1, up = -1 } = {}) {
    await this.js(() => 0);
    const c = { latency, downloadThroughput: down, uploadThroughput: up };
    const apply = async (session) => {
      await session.send("Network.enable");
      await session.send("Network.emulateNetworkConditions", { offline, ...c });
      // This Chromium holds the throughput only by rules (the call above keeps the latency
      // and the offline state).
      await session.send("Network.emulateNetworkConditionsByRule",
        { offline, matchedNetworkConditions: down < 0 && up < 0 ? [] : [{ urlPattern: "", ...c }] })
        .catch(() => {});
    };
    await apply(this.cdp);
    this.conditions = apply;
    if (!this.workers) {
      this.workers = new Map();
      const attach = async (t) => {
        if (t.type() !== "service_worker" || this.workers.has(t)) return;
        const w = await t.createCDPSession().catch(() => null);
        if (!w) return;
        this.workers.set(t, w);
        await this.conditions(w).catch(() => {});
      };
      this.browser.on("targetcreated", attach);
      await Promise.all(this.browser.targets().map(attach));
    }
    for (const w of this.workers.values()) await apply(w).catch(() => {});
  }

  // No page server, no voice-pack or ads server, and the browser offline.
  async cutOff() {
    this.site.server.closeAllConnections();
    await new Promise((r) => this.site.server.close(() => r()));
    this.servers.proc.kill("SIGTERM");
    await this.network({ offline: true });
  }

  // Until fn(...args) in the page gives something true (checked every 50 ms); gives it.
  async until(fn, what, timeout = 15000, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      let v;
      try {
        v = await this.js(fn, ...args);
      } catch (e) {
        // A page being replaced (a reload) has no context for a moment.
        if (!/context|navigat|Target closed/i.test(String(e.message))) throw e;
      }
      if (v) return v;
      if (Date.now() > end) throw new Error(`never: ${what}; page errors: ${this.errors.join("; ")}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  // Waits until a trace line matches (looking from `from` on); gives it.
  async waitLine(pred, what, timeout = 15000, from = 0) {
    const until = Date.now() + timeout;
    for (;;) {
      const hit = this.lines.slice(from).find(pred);
      if (hit) return hit;
      if (Date.now() > until) {
        const tail = this.lines.slice(-15).map((l) => JSON.stringify(l)).join("\n");
        throw new Error(`no trace line: ${what}; page errors: ${this.errors.join("; ")}\nlast lines:\n${tail}`);
      }
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  async frames(n) {
    const start = this.lastFrame();
    await this.js((k) => new Promise((r) => {
      let left = k;
      const step = () => (--left <= 0 ? r() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
    return start;
  }

  lastFrame() { return this.lines.length ? this.lines[this.lines.length - 1].f : 0; }

  // The whole app as a `state` line (the runner's dump).
  async state() {
    const from = this.lines.length;
    await this.js(() => Module._dialbee_dump());
    return this.waitLine((l) => l.ev === "state", "state", 5000, from);
  }

  // Until a sound of this name starts (looking from line `from` on).
  waitSound(name, from, timeout = 5000) {
    return this.waitLine((l) => l.ev === "sound" && l.name === name, `the sound ${name}`, timeout, from);
  }

  // From the main screen: the drawer slides out, a tap on its button (obj_pk, the parents'
  // corner, or obj_ch_lang, the languages) asks the parents' question, and the right
  // answer is tapped.
  async throughGate(button) {
    await this.tap(10, 600);  // the drawer's edge
    // Until the drawer has stopped, fully out (a slow machine takes more frames for it).
    let last = null;
    const st = await this.waitState((st) => {
      const p = element(st, "obj_panel"), b = element(st, button);
      const still = p && last !== null && p.x === last && p.x > 0 && b && b.x > 0;
      last = p ? p.x : null;
      return still;
    }, "the drawer out");
    const b = element(st, button);
    await this.tap(b.x, b.y);
    const q = element(await this.waitState((st) => element(st, "obj_checker"),
      "the parents' question"), "obj_checker");
    const [l, t] = q.fields.but[q.fields.d.indexOf(q.fields.c)];
    await this.tap(l + q.fields.bw / 2, t + q.fields.bw / 2);
  }

  // From the main screen through the drawer's language button and the parents' question to
  // the language picker, and a tap on the flag of this code.
  async pickLanguage(code) {
    await this.throughGate("obj_ch_lang");
    let st;
    for (;;) {
      await this.frames(10);
      st = await this.state();
      if (st.screen === "room_lang" && st.elements.some((e) => e.kind === "obj_english")) break;
    }
    const flag = element(st, "obj_english", { code });
    if (!flag) throw new Error(`${code} is not on offer`);
    await this.tap(flag.x, flag.y);
  }

  // On the main screen: the mode key to spoken digits (from notes, one press), then a tap on
  // the digit's key; gives the sound line of the file it played.
  async speak(digit) {
    let st = await this.state();
    const mode = element(st, "obj_btn_mode");
    await this.tap(mode.x, mode.y);
    await this.frames(3);
    st = await this.state();
    if (st.app.snd_mode !== 2) throw new Error(`the mode key left mode ${st.app.snd_mode}`);
    const k = key(st, digit);
    const at = this.lines.length;
    await this.tap(k.x, k.y);
    return this.waitLine((l) => l.ev === "sound" && l.file, `the pack's ${digit}`, 5000, at);
  }

  // Until a state line passes pred (checked every few frames); gives it.
  async waitState(pred, what, timeout = 15000) {
    const until = Date.now() + timeout;
    for (;;) {
      const st = await this.state();
      if (pred(st)) return st;
      if (Date.now() > until) throw new Error(`never: ${what} (screen ${st.screen}, frame ${st.f})`);
      await this.frames(5);
    }
  }

  // A finger taps at a layout position (one touch down, then up a frame later).
  async tap(x, y) {
    const c = await this.page.target().createCDPSession();
    await c.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y, id: 1 }] });
    await this.frames(2);
    await c.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await c.detach();
  }

  // Several fingers down at once in one touch event, then all up.
  async touchAll(points) {
    const c = await this.page.target().createCDPSession();
    const tps = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
    await c.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: tps });
    await this.frames(3);
    await c.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await c.detach();
  }

  async close() {
    try { await this.browser.close(); } catch (e) {}
    if (this.servers.proc) try { this.servers.proc.kill("SIGTERM"); } catch (e) {}
    if (this.site) await new Promise((r) => this.site.server.close(() => r()));
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

// Runs body(session) on a fresh session and closes it; the page must have thrown nothing.
async function withSession(opts, body) {
  const s = await Session.open(opts);
  try {
    await body(s);
    if (s.errors.length) throw new Error(`the page threw: ${s.errors.join("; ")}`);
  } finally {
    await s.close();
  }
}

// The number key of a digit in a state line.
function key(state, digit) {
  return state.elements.find((e) => e.kind === "obj_btn" && e.fields.numb === digit);
}

// The element of a state line of this kind (and these fields).
function element(state, kind, fields = {}) {
  return state.elements.find((e) => e.kind === kind &&
    Object.entries(fields).every(([k, v]) => e.fields && e.fields[k] === v));
}

// The desktop's picture of the main screen at a frame (the runner's screenshot, 576 x 1024).
function deskShot(session, frame) {
  const file = path.join(fs.mkdtempSync(path.join(session.dir, "shot-")), "desk.png");
  execFileSync(path.join(NATIVE, "dialbee-sim"),
    ["--display", "576x1024@96", "--network", "on", "--frames", String(frame + 1),
      "--screenshot", `${frame}:${file}`],
    { input: "", env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
      stdio: ["pipe", "ignore", "inherit"] });
  return fs.readFileSync(file);
}

// Decodes PNGs in the page (the browser's own decoder) and runs fn(images, arg) there.
function inPage(page, pngs, fn, arg) {
  return page.evaluate(async (b64s, src, arg) => {
    const load = async (b64) => {
      const bm = await createImageBitmap(await (await fetch("data:image/png;base64," + b64)).blob());
      const c = new OffscreenCanvas(bm.width, bm.height);
      const x = c.getContext("2d");
      x.drawImage(bm, 0, 0);
      return x.getImageData(0, 0, bm.width, bm.height);
    };
    const images = await Promise.all(b64s.map(load));
    return (0, eval)("(" + src + ")")(images, arg);
  }, pngs.map((p) => p.toString("base64")), fn.toString(), arg);
}

// Of two same-sized PNGs, from row `top` down: the share of pixels that differ by more than
// 48 in some channel, and the mean difference.
function compare(page, a, b, top) {
  return inPage(page, [a, b], ([A, B], top) => {
    if (A.width !== B.width || A.height !== B.height)
      return { size: `${A.width}x${A.height} against ${B.width}x${B.height}` };
    let far = 0, sum = 0, n = 0;
    for (let y = top; y < A.height; y++) {
      for (let x = 0; x < A.width; x++) {
        const i = (y * A.width + x) * 4;
        let m = 0;
        for (let k = 0; k < 3; k++) {
          const d = Math.abs(A.data[i + k] - B.data[i + k]);
          sum += d;
          m = Math.max(m, d);
        }
        if (m > 48) far++;
        n++;
      }
    }
    return { far: far / n, mean: sum / (3 * n) };
  }, top);
}

// The colours of a PNG at some pixels: [[r, g, b], ...].
function sample(page, png, points) {
  return inPage(page, [png], ([A], pts) => pts.map(([x, y]) => {
    const i = (Math.round(y) * A.width + Math.round(x)) * 4;
    return [A.data[i], A.data[i + 1], A.data[i + 2]];
  }), points);
}

// Until the storage saves asked for so far have ended (the storage folder is in IndexedDB).
function saved(s) {
  return s.until(() => {
    const st = Module.dialbeeStore;
    return st && !st.busy && !st.again;
  }, "the saves ended", 10000);
}

// Until the offline cache holds every file the service worker lists; gives how many.
async function cached(s) {
  return s.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    for (;;) {
      const keys = (await caches.keys()).filter((k) => k.startsWith("dialbee-"));
      if (keys.length) {
        const c = await caches.open(keys[0]);
        const n = (await c.keys()).length;
        if (n > 0 && navigator.serviceWorker.controller) return n;
      }
      await new Promise((r) => setTimeout(r, 50));
    }
  });
}

// Idle calls off, as a parent can switch them: a test that leaves the phone alone for a while
// gets no call in between.
const NO_IDLE_CALLS = { "mod.ini": '[main]\nidle="0"\n' };

module.exports = {
  NO_IDLE_CALLS,
  inPage, cached, saved,
  compare, deskShot, key, sample, withSession, Session, element, startServers, launch, serve, DIST, NATIVE, TOOLS, ROOT, W, H };
