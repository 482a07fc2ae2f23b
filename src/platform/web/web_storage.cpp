#include "platform/web/web_storage.h"

#include <emscripten.h>

#include "platform/storage.h"

namespace db::web_storage {

namespace {

std::function<void()> g_ready;

}  // namespace

// In web_storage.js.
extern "C" void web_store_open(const char* root, int wait_ms);
extern "C" void web_store_save();

extern "C" {
// Once the folder holds what was kept (or the app is to start on its defaults).
EMSCRIPTEN_KEEPALIVE void web_store_ready(int) {
    auto ready = std::move(g_ready);
    g_ready = nullptr;
    if (ready) ready();
}
}

void open(const std::string& root, int wait_ms, std::function<void()> ready) {
    g_ready = std::move(ready);
    web_store_open(root.c_str(), wait_ms);
}

void watch(FolderStorage& storage) {
    storage.on_change([] { web_store_save(); });
}

void save() { web_store_save(); }

}  // namespace db::web_storage
