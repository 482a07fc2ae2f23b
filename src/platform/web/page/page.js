// The page around the app: what the app asks of it through `Dialbee` (the trace hook, the
// back gesture, the app's end) and the offline cache.
"use strict";
(function () {
  var backs = 0, pauses = 0, ended = false, armed = false;

  var D = window.Dialbee = {
    firstFrameAt: null,
    // Each trace line of the runner's format, for a page (or a test) that listens.
    trace: function (line) {
      if (typeof window.dialbeeTrace === "function") window.dialbeeTrace(line);
    },
    takeBack: function () { var n = backs; backs = 0; return n > 0 ? 1 : 0; },
    takePaused: function () { var n = pauses; pauses = 0; return n > 0 ? 1 : 0; },
    firstFrame: function () {
      D.firstFrameAt = performance.now();
      // The offline cache is filled once the app runs: its files are then in the
      // browser's cache and are not downloaded a second time.
      if ("serviceWorker" in navigator && location.protocol !== "file:")
        navigator.serviceWorker.register("sw.js").catch(function () {});
    },
    // The app has ended (the exit prompt): nothing is left running; a tap starts it again.
    quit: function () {
      ended = true;
      document.getElementById("canvas").style.display = "none";
      document.getElementById("bye").style.display = "flex";
      if (armed) history.back();
    }
  };

  // The system's back gesture: the page keeps one history entry of its own and turns each
  // return to the entry below into the app's back key. The entry is made at the first touch:
  // browsers skip entries that a page adds before anyone used it.
  function arm() {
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

  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") pauses++;
  });
  // No pinch zoom (iOS ignores user-scalable=no).
  ["gesturestart", "gesturechange"].forEach(function (t) {
    document.addEventListener(t, function (e) { e.preventDefault(); });
  });

  window.Module = {
    canvas: document.getElementById("canvas"),
    print: function (t) { console.log(t); },
    printErr: function (t) { console.warn(t); }
  };
})();
