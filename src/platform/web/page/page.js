// The page around the app: what the app asks of it through `Dialbee` (the trace hook, the
// back gesture, the app's end, its sound), the loading picture, the notes for grown-ups
// and the offline cache.
"use strict";
(function () {
  var backs = 0, pauses = 0, ended = false, armed = false, resized = true;
  addEventListener("resize", function () { resized = true; });
  // Filled in by the build (finish_dist.sh): the wasm's size, for the loading bar.
  var WASM_BYTES = +"@WASM_BYTES@" || 0;

  var D = window.Dialbee = {
    firstFrameAt: null,
    // The notes shown to a grown-up so far (their keys), once each.
    notes: [],
    // Each trace line of the runner's format, for a page (or a test) that listens.
    trace: function (line) {
      if (typeof window.dialbeeTrace === "function") window.dialbeeTrace(line);
    },
    takeBack: function () { var n = backs; backs = 0; return n > 0 ? 1 : 0; },
    takePaused: function () { var n = pauses; pauses = 0; return n > 0 ? 1 : 0; },
    // 1 once after the window changed its size (or its pixels), and at the first call.
    takeResized: function () { var r = resized; resized = false; return r ? 1 : 0; },
    firstFrame: function () {
      D.firstFrameAt = performance.now();
      progress(1);
      var l = document.getElementById("loading");
      if (l) l.style.display = "none";
    },
    // The app has ended (the exit prompt): nothing is left running; a tap starts it again.
    quit: function () {
      ended = true;
      document.getElementById("canvas").style.display = "none";
      document.getElementById("bye").style.display = "flex";
      if (armed) history.back();
    }
  };

  // The offline cache: asked for at once, so that a first visit closed right after the
  // first frame still leaves an app that starts offline. Its worker fetches past the
  // browser's freshness but revalidates, so the files the page is loading meanwhile are
  // not downloaded twice.
  function offline() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return null;
    return navigator.serviceWorker.register("sw.js").then(function (reg) {
      // Settled once this version is installed (or has failed to be).
      var w = reg.installing || reg.waiting;
      if (!w) return;
      return new Promise(function (done) {
        var check = function () {
          if (w.state !== "installing") done();
        };
        w.addEventListener("statechange", check);
        check();
      });
    }).catch(function () {});
  }
  var firstVisit = "serviceWorker" in navigator && !navigator.serviceWorker.controller;
  var offlineSettled = offline();
  // A first visit starts the app once its offline copy is complete, so a visit closed as
  // soon as the app shows still leaves an app that starts with no network. The copy comes
  // in beside the page's own downloads, so this is a moment at most; a copy that takes
  // far longer (a stalled host) does not hold the start for long.
  function holdForOffline() {
    if (!firstVisit || !offlineSettled) return;
    Module.addRunDependency("offline");
    var go = function () {
      if (!go) return;
      go = null;
      Module.removeRunDependency("offline");
    };
    offlineSettled.then(function () { if (go) go(); });
    setTimeout(function () { if (go) go(); }, 15000);
  }
  // A new version that took over while this start ran the old one: until someone plays,
  // it starts now, rather than at the next start.
  var played = false;
  if ("serviceWorker" in navigator) {
    var had = !!navigator.serviceWorker.controller;
    navigator.serviceWorker.addEventListener("controllerchange", function () {
      if (had && !played && !ended) location.reload();
    });
  }

  // --- the loading picture ----------------------------------------------------------------
  // From the first paint until the first frame: the bee and a bar for the two downloads
  // (the wasm, counted here as it streams in, and the data file, which the runtime reports),
  // then the start itself.
  var got = { wasm: 0, data: 0 };
  function progress(p) {
    var fill = document.getElementById("fill");
    if (!fill) return;
    p = Math.max(0, Math.min(1, p));
    var now = parseFloat(fill.style.width) || 0;
    if (p * 100 <= now) return;
    fill.style.width = (p * 100).toFixed(1) + "%";
    var bar = document.getElementById("loading");
    if (bar) bar.setAttribute("aria-valuenow", String(Math.round(p * 100)));
  }
  function downloaded() {
    // The downloads are most of the wait; the last tenth is the start.
    progress(0.9 * (0.45 * got.wasm + 0.55 * got.data));
  }

  function counted(response, onFraction) {
    var total = WASM_BYTES;
    if (!total || !response.body || typeof ReadableStream === "undefined") return response;
    var reader = response.body.getReader(), seen = 0;
    var stream = new ReadableStream({
      pull: function (c) {
        return reader.read().then(function (x) {
          if (x.done) {
            onFraction(1);
            return c.close();
          }
          seen += x.value.byteLength;
          onFraction(seen / total);
          c.enqueue(x.value);
        });
      }
    });
    // Its own type: a host that sends the wasm as octet-stream still compiles as it streams.
    return new Response(stream, { headers: { "Content-Type": "application/wasm" } });
  }

  // --- notes for grown-ups ----------------------------------------------------------------
  // In the device's language, like the app's own texts for grown-ups.
  var NOTES = {
    storage: ["This browser keeps nothing for the app now: it runs on its defaults, and what changes is forgotten when it closes.",
      "Этот браузер сейчас ничего не сохраняет: приложение работает с настройками по умолчанию, и изменения забудутся после закрытия."],
    mic: ["The microphone is off for this page, so the recorder records only silence. Allow the microphone for this site in the browser's settings.",
      "Микрофон для этой страницы выключен, поэтому запись будет тихой. Разрешите микрофон для этого сайта в настройках браузера."]
  };
  var noteTimer = null;
  D.notice = function (key) {
    if (!NOTES[key] || D.notes.indexOf(key) >= 0) return;
    D.notes.push(key);
    var ru = /^ru\b/i.test(navigator.language || "");
    var box = document.getElementById("note");
    if (!box) return;
    box.textContent = NOTES[key][ru ? 1 : 0];
    box.style.display = "block";
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { box.style.display = "none"; }, 10000);
  };
  document.getElementById("note").addEventListener("click", function () {
    this.style.display = "none";
  });

  // The recorder asks for the microphone through getUserMedia each time it records: a
  // refusal, or no microphone at all, is told once.
  var md = navigator.mediaDevices;
  if (md && md.getUserMedia) {
    var ask = md.getUserMedia.bind(md);
    md.getUserMedia = function (c) {
      return ask(c).catch(function (e) {
        if (c && c.audio) D.notice("mic");
        throw e;
      });
    };
  }

  // --- the back gesture -------------------------------------------------------------------
  // The page keeps one history entry of its own and turns each return to the entry below
  // into the app's back key. The entry is made at the first touch: browsers skip entries
  // that a page adds before anyone used it.
  function arm() {
    played = true;
    if (armed || ended) return;
    history.pushState({ dialbee: true }, "");
    armed = true;
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (t) {
    addEventListener(t, arm, { capture: true, passive: true });
  });
  addEventListener("popstate", function () {
    if (ended) return;
    armed = false;
    backs++;
    arm();
  });

  // Files given to the app: picked in the chooser or dropped on the page, read whole (up to
  // the app's cap), taken by the app one at a time.
  var MAX_FILE = 8 * 1024 * 1024, files = [], chooser = null;
  function give(list) {
    Array.prototype.forEach.call(list || [], function (f) {
      if (f.size > MAX_FILE) { files.push({ name: f.name, bytes: null }); return; }
      f.arrayBuffer().then(function (b) { files.push({ name: f.name, bytes: new Uint8Array(b) }); },
        function () {});
    });
  }
  D.pick = function () {
    if (!chooser) {
      chooser = document.createElement("input");
      chooser.type = "file";
      chooser.style.display = "none";
      chooser.addEventListener("change", function () { give(chooser.files); chooser.value = ""; });
      document.body.appendChild(chooser);
    }
    chooser.click();
    return 1;
  };
  D.nextFile = function () { return files.length ? files[0] : null; };
  D.dropFile = function () { files.shift(); };
  document.addEventListener("dragover", function (e) { e.preventDefault(); });
  document.addEventListener("drop", function (e) {
    e.preventDefault();
    if (e.dataTransfer) give(e.dataTransfer.files);
  });
  // A file for the user: the browser's download, its name as given.
  D.download = function (name, bytes) {
    var url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    return 1;
  };
  // Whether the page may use a microphone: asked once a grown-up opens the recorder (the
  // browser asks the user), and the stream let go at once; the recorder opens its own.
  var mic = "asking";
  D.askMic = function () {
    var md = navigator.mediaDevices;
    if (!md || !md.getUserMedia) { mic = "none"; return; }
    mic = "asking";
    md.getUserMedia({ audio: true, video: false }).then(function (s) {
      s.getTracks().forEach(function (t) { t.stop(); });
      mic = "ready";
    }, function () { mic = "none"; });
  };
  D.micState = function () { return mic === "ready" ? 1 : mic === "none" ? 2 : 0; };
  // --- sound ------------------------------------------------------------------------------
  // Browsers keep a page's audio suspended until it is resumed inside the handler of an
  // activation (touchend, click, keydown: iOS takes no other), and the system may suspend
  // or interrupt it at any time (a call, the lock screen, another app). So every such event
  // tries again while it is not running, until it runs.
  // The app's own rest: suspended after a few seconds of silence and while the page is
  // hidden, so the audio thread does not wake the device; resumed with the next sound.
  var QUIET_MS = 5000;
  var quietTimer = null, rested = false;
  function audio() {
    var s = window.Module && Module.SDL2;
    return s && s.audioContext;
  }
  function resume(c) {
    var p = c.resume();
    if (p && p.catch) p.catch(function () {});
  }
  function wake() {
    unquiet();
    var c = audio();
    if (!c || c.state === "running" || c.state === "closed") return;
    // Whatever holds it now, it is no rest of the app's own.
    rested = false;
    resume(c);
  }
  ["touchstart", "touchend", "pointerdown", "pointerup", "mousedown", "click", "keydown"]
    .forEach(function (t) { addEventListener(t, wake, { capture: true, passive: true }); });

  // The frame loop sleeps through the frames the app promised quiet: these wake it.
  function wakeLoop() {
    if (window.Module && Module.calledRun && Module._web_wake) Module._web_wake();
  }
  ["touchstart", "touchmove", "touchend", "touchcancel", "mousedown", "mousemove", "mouseup",
    "wheel", "keydown", "keyup", "resize", "popstate", "visibilitychange", "online", "offline"]
    .forEach(function (t) { addEventListener(t, wakeLoop, { capture: true, passive: true }); });
  function rest(c) {
    if (c.state !== "running") return;
    rested = true;
    var p = c.suspend();
    if (p && p.catch) p.catch(function () {});
  }
  // The quiet is timed apart from the frames, which may sleep through it.
  function unquiet() {
    if (quietTimer !== null) clearTimeout(quietTimer);
    quietTimer = null;
  }
  // After each frame: whether anything sounds or records.
  D.audioTend = function (busy) {
    var c = audio();
    if (!c) return;
    if (busy) {
      unquiet();
      // Only after a rest of its own: a context the browser holds waits for a touch.
      if (rested && c.state === "suspended" && !document.hidden) {
        rested = false;
        resume(c);
      }
    } else if (quietTimer === null) {
      quietTimer = setTimeout(function () {
        quietTimer = null;
        var now = audio();
        if (now) rest(now);
      }, QUIET_MS);
    }
  };

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState !== "hidden") return;
    pauses++;
    var c = audio();
    if (c) rest(c);
  });

  // --- touches ----------------------------------------------------------------------------
  // A touch the system takes over (a swipe from the edge, a notification) is no tap: the
  // app hears of it apart from the lifts (web_input.cpp), at once, so it keeps its place
  // among the touches.
  addEventListener("touchcancel", function (e) {
    e.stopImmediatePropagation();
    if (!window.Module || !Module.calledRun || !Module._web_touch_cancelled) return;
    for (var i = 0; i < e.changedTouches.length; i++)
      Module._web_touch_cancelled(e.changedTouches[i].identifier);
  }, { capture: true });

  // No pinch zoom (iOS ignores user-scalable=no).
  ["gesturestart", "gesturechange"].forEach(function (t) {
    document.addEventListener(t, function (e) { e.preventDefault(); });
  });

  window.Module = {
    canvas: document.getElementById("canvas"),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); },
    // The data file's download, as the runtime reports it: "Downloading data... (a/b)".
    setStatus: function (text) {
      var m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m && +m[2] > 0) {
        got.data = Math.min(1, m[1] / m[2]);
        downloaded();
      }
    },
    instantiateWasm: function (imports, done) {
      var ready = function (out) { done(out.instance, out.module); };
      fetch("index.wasm", { credentials: "same-origin" }).then(function (r) {
        if (!r.ok) throw new Error("index.wasm: HTTP " + r.status);
        var body = counted(r, function (f) {
          got.wasm = f;
          downloaded();
        });
        if (WebAssembly.instantiateStreaming)
          return WebAssembly.instantiateStreaming(body, imports);
        return body.arrayBuffer().then(function (b) { return WebAssembly.instantiate(b, imports); });
      }).then(ready, function (e) {
        // The loading picture stays; a reload tries again.
        console.warn("dialbee: the app could not be loaded: " + e);
      });
      return {};
    },
    preRun: [holdForOffline],
    monitorRunDependencies: function (left) {
      // Everything downloaded: the runtime starts.
      if (left === 0) progress(0.92);
    }
  };
})();
