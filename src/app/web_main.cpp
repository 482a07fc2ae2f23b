// The app in a browser: the game on the web backend, stepped by the page's animation
// frames. Options come from the page's address: "?debug" writes the debug log to the
// console; in a development build (the build's servers are the local stand-ins)
// "voice-server=URL" and "ads-server=URL" point it at other local servers, as the window
// app's options do, and "storage-wait=MS" sets how long the start waits for IndexedDB.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "app/run_app.h"
#include "platform/build_servers.h"
#include "platform/web/web_http.h"
#include "platform/web/web_platform.h"

namespace {

// Alive from the start to the app's end: the browser calls the frame step in between.
std::unique_ptr<db::Platform> g_platform;
std::unique_ptr<db::Game> g_game;

EM_JS(char*, web_query_value, (const char* key), {
    var v = new URLSearchParams(location.search).get(UTF8ToString(key));
    return v === null ? 0 : stringToNewUTF8(v);
});

std::optional<std::string> query(const char* key) {
    char* v = web_query_value(key);
    if (!v) return std::nullopt;
    std::string s = v;
    std::free(v);
    return s;
}

// After the last frame, outside it: the game, then the platform (mixer, canvas).
void end(void*) {
    g_game.reset();
    g_platform.reset();
}

void start() {
    db::WebPlatformOptions o;
    o.debug = query("debug").has_value();
    std::string error;
    g_platform = db::make_web_platform(o, error);
    if (!g_platform) {
        std::printf("dialbee: %s\n", error.c_str());
        return;
    }
    db::AppOptions app;
    app.seed = std::random_device{}();
    // Only local servers may stand in for the build's own, and only in a build whose own
    // servers are local: a link must not be able to point the app at another server.
    if (db::local_build_servers()) {
        if (auto v = query("voice-server"); v && db::loopback_host(*v)) app.voice_server = *v;
        if (auto v = query("ads-server"); v && db::loopback_host(*v)) app.ads_server = *v;
    }
    g_game = db::make_app(*g_platform, app);
    db::run_app(*g_platform, *g_game, {nullptr, [](bool more) {
        if (!more) emscripten_async_call(end, nullptr, 0);
        return more;
    }});
}

}  // namespace

extern "C" {
// For the page's tests: a "state" line of the whole app, as the runner's `dump`.
EMSCRIPTEN_KEEPALIVE void dialbee_dump() {
    if (g_game) g_game->p.sys->trace(g_game->state_json());
}
}

int main() {
    // Tests on a loaded machine must not take a slow answer for none.
    int wait_ms = db::kStorageWaitMs;
    if (auto v = query("storage-wait"); v && db::local_build_servers())
        wait_ms = std::clamp(std::atoi(v->c_str()), 100, 120000);
    db::web_open_storage(db::WebPlatformOptions{}.storage, wait_ms, start);
    return 0;
}
