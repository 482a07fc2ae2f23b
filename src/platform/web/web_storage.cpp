/*
 * Keeps a folder in memory in step with the browser's IndexedDB: open() reads the stored copy in,
 * and later saves write the folder back. open() parks its callback in g_ready, and the JS side
 * calls web_store_ready once the read has ended or failed. Saves do nothing until that read has
 * succeeded, so open() has to come first.
 */
#include "platform/web/web_storage.h"

#include <cstdio>

#include <emscripten.h>

#include "platform/storage.h"

namespace db::web_storage {

namespace {

std::function<void()> g_ready;

// The JS side keeps its state on Module.dialbeeStore: whether the first read worked (a
// store that could not be read is never written over: it may still hold the child's data)
// and whether a save is running or wanted.
EM_JS(void, web_store_open, (const char* root), {
    var path = UTF8ToString(root);
    var st = Module.dialbeeStore = {path: path, loaded: false, busy: false, again: false,
                                    said: false};
    var done = function(err) {
        if (err) {
            console.warn("dialbee: storage: the browser gave no saved data; nothing is kept", err);
        } else {
            st.loaded = true;
        }
        _web_store_ready(st.loaded ? 1 : 0);
    };
    try {
        FS.mkdir(path);
        FS.mount(IDBFS, {}, path);
        // true fills the folder from IndexedDB; the false in web_store_save writes the other way.
        FS.syncfs(true, done);
    } catch (e) {
        done(e || new Error("IndexedDB"));
    }
});

// Calls during a running save fold into one: three of them set again once, and a single save
// follows.
EM_JS(void, web_store_save, (), {
    var st = Module.dialbeeStore;
    if (!st || !st.loaded) return;
    if (st.busy) { st.again = true; return; }
    st.busy = true;
    st.again = false;
    try {
        FS.syncfs(false, function(err) {
            st.busy = false;
            if (err && !st.said) {
                st.said = true;
                console.warn("dialbee: storage: the browser refused to save", err);
            }
            if (err) Module.dialbeeStoreErrors = (Module.dialbeeStoreErrors || 0) + 1;
            if (st.again) _web_store_save_again();
        });
    } catch (e) {
        st.busy = false;
        Module.dialbeeStoreErrors = (Module.dialbeeStoreErrors || 0) + 1;
    }
});

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void web_store_ready(int loaded) {
    if (!loaded) std::printf("storage: nothing saved will be kept in this browser\n");
    // Moved out and cleared before the call, so a callback that itself calls open() keeps its new
    // g_ready.
    auto ready = std::move(g_ready);
    g_ready = nullptr;
    if (ready) ready();
}

EMSCRIPTEN_KEEPALIVE void web_store_save_again() { web_store_save(); }
}

void open(const std::string& root, std::function<void()> ready) {
    g_ready = std::move(ready);
    web_store_open(root.c_str());
}

void watch(FolderStorage& storage) {
    storage.on_change([] { web_store_save(); });
}

void save() { web_store_save(); }

}  // namespace db::web_storage
