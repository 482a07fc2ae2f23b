// The published site (tools/site: the packs, the answers and the web app itself, one
// origin) served by Debian's nginx over HTTPS with a certificate of a test authority made
// for the run. Chromium is told of the authority the way a user is on Linux: it trusts the
// NSS database of its user's home, a home of the test's own holding only that authority.
// One session downloads a pack and speaks its digit, reads the plan and shows the house ad.
"use strict";
const assert = require("assert");
const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { test } = require("node:test");
const { element, withSession, DIST, NATIVE, ROOT } = require("./support.js");

// The site made from this build and served; resolves to {url, ca, proc} once it answers.
function serveSite(dir) {
  execFileSync(path.join(ROOT, "tools/site/make_site.sh"),
    [path.join(dir, "site"), path.join(dir, "conf"), path.join(NATIVE, "dialbee-servers"), DIST],
    { stdio: ["ignore", "ignore", "inherit"] });
  const proc = spawn(path.join(ROOT, "tools/site/https_site.sh"),
    [path.join(dir, "site"), path.join(dir, "conf"), path.join(dir, "https")],
    { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    const late = setTimeout(() => reject(new Error("https_site.sh did not start")), 30000);
    proc.on("error", (e) => { clearTimeout(late); reject(e); });
    proc.stdout.on("data", (d) => {
      out += d;
      const m = /listening on (\S+) ca (\S+)/.exec(out);
      if (m) {
        clearTimeout(late);
        resolve({ url: m[1], ca: m[2], proc });
      }
    });
  });
}

test("the site over HTTPS: a pack and its digit, the plan and its house ad", async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "dialbee-site-"));
  const site = await serveSite(dir);
  try {
    const home = path.join(dir, "home");
    const db = `sql:${home}/.pki/nssdb`;
    fs.mkdirSync(path.join(home, ".pki/nssdb"), { recursive: true });
    execFileSync("certutil", ["-N", "-d", db, "--empty-password"]);
    execFileSync("certutil", ["-A", "-d", db, "-n", "Dialbee test authority", "-t", "C,,", "-i", site.ca]);
    await withSession({ site: { url: site.url, home } }, async (s) => {
      await s.load();
      // The start-up answer names the plan, whose slot 0 is the house ad's own folder: it
      // shows at a first start once the slots' pictures are in.
      let st = await s.waitState((st) => {
        const ad = element(st, "obj_ads_push");
        return ad && ad.fields.go === 1 && ad.fields.step >= 60;
      }, "the house ad on show", 60000);
      assert.strictEqual(element(st, "obj_ads_push").fields.url,
        "market://details?id=com.nestlark.other&referrer=dialbee");
      const got = (part) => s.lines.filter((l) => l.ev === "http_done" && l.status === 0 &&
        l.url.startsWith(site.url + part));
      for (const part of ["gcm/adsrv.php", "gcm/get_plan.php", "ads1/ads_dat.php", "ads1/house.png",
        "plan/slot2/ads_dat.php", "plan/slot2/pic.png"])
        assert.strictEqual(got(part).length, 1, part);
      await s.tap(10, 1010);  // outside the picture: it closes
      await s.settle();

      const from = s.lines.length;
      await s.pickLanguage("de");
      await s.waitLine((l) => l.ev === "screen" && l.name === "room_main", "back on the main screen",
        60000, from);
      const packs = s.lines.slice(from).filter((l) => l.ev === "http_done" && l.status === 0 &&
        /\/num_ogg_loc\/de\/\d\.ogg$/.test(l.url));
      assert.strictEqual(new Set(packs.map((l) => l.url)).size, 10, "ten files from the site");
      st = await s.settle();
      assert.strictEqual(st.app.current_mod, "de");
      assert.match((await s.speak(5)).file, /(^|\/)de\/5\.ogg$/);
    });
  } finally {
    site.proc.kill("SIGTERM");
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
