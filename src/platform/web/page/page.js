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
