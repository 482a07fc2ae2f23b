// The storage folder's copy in the page's IndexedDB, kept in the layout of emscripten's IDBFS
// so that what earlier builds saved reads back: a database named after the folder (version
// 21), the store "FILE_DATA" with a "timestamp" index, one record per path
// {timestamp, mode[, contents]}.
//
// Read once at start, within a limit: a browser without IndexedDB, or one whose open never
// answers, starts the app on its defaults, and a store that was not read is never written
// (it may still hold the child's data). Saved after every change, one save at a time: each
// save takes what changed since the last one that succeeded in one go, in the same task as
// the app's writes, so a file renamed meanwhile can never be missing from it; a failed save
// is tried again at the next change.
mergeInto(LibraryManager.library, {
  $dialbeeStore__deps: ['$FS', '$MEMFS'],
  $dialbeeStore: {
    STORE: 'FILE_DATA',
    VERSION: 21,
    // The storage's temporaries (platform/storage.cpp, "<name>.part<pid>_<n>"): a write or
    // a download in flight, never worth keeping.
    TEMP: '\\.part\\d+_\\d+$',

    st: null,

    warn: function(text) {
      console.warn('dialbee: storage: ' + text);
    },

    // "QuotaExceededError: ..." rather than "[object DOMException]".
    describe: function(e) {
      if (!e) return 'no reason given';
      if (e.name || e.message) return (e.name || 'Error') + (e.message ? ': ' + e.message : '');
      if (typeof e.errno === 'number') return 'errno ' + e.errno;
      return String(e);
    },

    // Every entry below the folder, by path: {node, dir, ts, size}.
    snapshot: function(root) {
      var out = new Map(), temp = new RegExp(dialbeeStore.TEMP);
      var walk = function(node, path) {
        for (var name in node.contents) {
          if (!Object.prototype.hasOwnProperty.call(node.contents, name)) continue;
          var child = node.contents[name];
          var p = path + '/' + name;
          if (FS.isDir(child.mode)) {
            out.set(p, {node: child, dir: true, ts: child.timestamp, size: 0});
            walk(child, p);
          } else if (FS.isFile(child.mode) && !temp.test(name)) {
            out.set(p, {node: child, dir: false, ts: child.timestamp, size: child.usedBytes});
          }
        }
      };
      try {
        walk(FS.lookupPath(root).node, root);
      } catch (e) {}
      return out;
    },

    changed: function(was, now) {
      if (!was || was.dir !== now.dir) return true;
      // A folder's own time moves with every change inside it, which its record need not.
      if (now.dir) return false;
      return was.node !== now.node || was.ts !== now.ts || was.size !== now.size;
    },

    open: function(root, waitMs, ready) {
      var st = dialbeeStore.st = Module.dialbeeStore = {
        root: root, loaded: false, db: null, saved: new Map(), busy: false, again: false,
        errors: 0, failing: null, why: null
      };
      try {
        FS.mkdirTree(root);
      } catch (e) {}
      var settled = false, timer = null;
      var finish = function(ok, why) {
        if (settled) return;
        settled = true;
        if (timer !== null) clearTimeout(timer);
        st.loaded = ok;
        if (!ok) {
          st.why = why;
          if (st.db) {
            st.db.close();
            st.db = null;
          }
          dialbeeStore.warn('nothing the app saves is kept in this browser now (' + why + ')');
          if (globalThis.Dialbee && Dialbee.notice) Dialbee.notice('storage');
        }
        ready(ok);
      };
      timer = setTimeout(function() {
        finish(false, 'IndexedDB gave no answer within ' + (waitMs / 1000) + ' s');
      }, waitMs);
      var idb = null;
      try {
        idb = typeof indexedDB != 'undefined' ? indexedDB : null;
      } catch (e) {}
      if (!idb) return finish(false, 'this browser has no IndexedDB');
      var req;
      try {
        req = idb.open(root, dialbeeStore.VERSION);
      } catch (e) {
        return finish(false, dialbeeStore.describe(e));
      }
      req.onupgradeneeded = function() {
        var db = req.result, tx = req.transaction, store;
        if (db.objectStoreNames.contains(dialbeeStore.STORE)) {
          store = tx.objectStore(dialbeeStore.STORE);
        } else {
          store = db.createObjectStore(dialbeeStore.STORE);
        }
        if (!store.indexNames.contains('timestamp')) {
          store.createIndex('timestamp', 'timestamp', {unique: false});
        }
      };
      req.onerror = function(e) {
        e.preventDefault();
        finish(false, dialbeeStore.describe(req.error));
      };
      req.onsuccess = function() {
        var db = req.result;
        // Too late: the app runs on its defaults and must not be overwritten by this.
        if (settled) return db.close();
        st.db = db;
        dialbeeStore.watch(db);
        dialbeeStore.read(db, function(err, records) {
          if (settled) return;
          if (err) return finish(false, dialbeeStore.describe(err));
          dialbeeStore.restore(root, records);
          st.saved = dialbeeStore.snapshot(root);
          finish(true);
        });
      };
    },

    read: function(db, done) {
      var records = [];
      var tx;
      try {
        tx = db.transaction([dialbeeStore.STORE], 'readonly');
        var cursor = tx.objectStore(dialbeeStore.STORE).openCursor();
        cursor.onsuccess = function() {
          var c = cursor.result;
          if (!c) return;
          records.push([String(c.key), c.value]);
          c.continue();
        };
      } catch (e) {
        return done(e);
      }
      tx.oncomplete = function() { done(null, records); };
      tx.onabort = function() { done(tx.error || new Error('the read was aborted')); };
    },

    // The records into the folder, folders first; a record that cannot be written is left
    // out (the rest still is the app's data).
    restore: function(root, records) {
      records.sort(function(a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; });
      records.forEach(function(r) {
        var path = r[0], v = r[1];
        if (path.indexOf(root + '/') !== 0 || !v || typeof v.mode !== 'number') return;
        try {
          if (FS.isDir(v.mode)) {
            FS.mkdirTree(path, v.mode);
          } else if (FS.isFile(v.mode) && v.contents) {
            var parent = path.slice(0, path.lastIndexOf('/'));
            if (parent !== root) FS.mkdirTree(parent);
            FS.writeFile(path, new Uint8Array(v.contents), {canOwn: true});
            var t = v.timestamp instanceof Date ? v.timestamp.getTime() : Date.now();
            FS.utime(path, t, t);
          }
        } catch (e) {
          dialbeeStore.warn('could not read back ' + path + ' (' + dialbeeStore.describe(e) + ')');
        }
      });
    },

    save: function() {
      var st = dialbeeStore.st;
      if (!st || !st.loaded) return;
      if (st.busy) {
        st.again = true;
        return;
      }
      st.again = false;
      if (!st.db) return dialbeeStore.reopen();
      var now = dialbeeStore.snapshot(st.root);
      var puts = [], dels = [];
      now.forEach(function(e, p) {
        if (dialbeeStore.changed(st.saved.get(p), e)) puts.push(p);
      });
      st.saved.forEach(function(e, p) {
        if (!now.has(p)) dels.push(p);
      });
      if (!puts.length && !dels.length) return;
      var names = puts.concat(dels).map(function(p) { return p.slice(st.root.length + 1); });
      var tx;
      st.busy = true;
      try {
        tx = st.db.transaction([dialbeeStore.STORE], 'readwrite');
        var store = tx.objectStore(dialbeeStore.STORE);
        puts.sort().forEach(function(p) {
          var e = now.get(p);
          var rec = {timestamp: new Date(e.ts), mode: e.node.mode};
          // Copied by the browser here, in this task: later writes do not reach it. A view
          // on a larger buffer (the folder's files grow in steps) would store all of it.
          if (!e.dir) {
            var d = MEMFS.getFileDataAsTypedArray(e.node);
            rec.contents = d.byteLength === d.buffer.byteLength ? d : d.slice();
          }
          store.put(rec, p);
        });
        dels.sort().reverse().forEach(function(p) { store.delete(p); });
      } catch (e) {
        if (tx) {
          try { tx.abort(); } catch (e2) {}
        }
        return dialbeeStore.saved(false, names, e);
      }
      tx.oncomplete = function() {
        st.saved = now;
        dialbeeStore.saved(true, names);
      };
      tx.onabort = function() {
        dialbeeStore.saved(false, names, tx.error || new Error('the save was aborted'));
      };
    },

    saved: function(ok, names, err) {
      var st = dialbeeStore.st;
      st.busy = false;
      if (ok) {
        if (st.failing) dialbeeStore.warn('saved again (' + names.join(', ') + ')');
        st.failing = null;
      } else {
        st.errors++;
        var text = dialbeeStore.describe(err);
        // Said when it starts failing, or fails otherwise, not at every change.
        if (st.failing !== text) {
          dialbeeStore.warn('the browser refused to save ' + names.join(', ') + ' (' + text + ')');
        }
        st.failing = text;
      }
      if (st.again) dialbeeStore.save();
    },

    watch: function(db) {
      var st = dialbeeStore.st;
      var gone = function() {
        if (st.db === db) st.db = null;
      };
      db.onversionchange = function() {
        db.close();
        gone();
      };
      db.onclose = gone;
    },

    // The browser closed the database (another tab upgraded it, the site's data was
    // cleared): opened again, then saved.
    reopen: function() {
      var st = dialbeeStore.st;
      st.busy = true;
      var req;
      try {
        req = indexedDB.open(st.root, dialbeeStore.VERSION);
      } catch (e) {
        return dialbeeStore.saved(false, [], e);
      }
      req.onupgradeneeded = function() {
        req.result.createObjectStore(dialbeeStore.STORE).createIndex('timestamp', 'timestamp', {unique: false});
        // Cleared: everything is to be written anew.
        st.saved = new Map();
      };
      req.onerror = function(e) {
        e.preventDefault();
        dialbeeStore.saved(false, [], req.error);
      };
      req.onsuccess = function() {
        st.db = req.result;
        dialbeeStore.watch(st.db);
        st.busy = false;
        dialbeeStore.save();
      };
    },
  },

  // SDL's audio would resume its context at the first touchstart or mousedown only, once;
  // page.js does it at every activation instead.
  $autoResumeAudioContext: function(ctx, elements) {},

  web_store_open__deps: ['$dialbeeStore'],
  web_store_open: function(root, waitMs) {
    dialbeeStore.open(UTF8ToString(root), waitMs, function(ok) {
      _web_store_ready(ok ? 1 : 0);
    });
  },

  web_store_save__deps: ['$dialbeeStore'],
  web_store_save: function() {
    dialbeeStore.save();
  },
});
