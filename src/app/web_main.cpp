// The app in a browser: the game on the web backend, one frame per tick of the page's
// animation frames. Options come from the page's address: "?debug" writes the debug log to
// the console; while the build's servers are the local stand-ins (a development build),
// "voice-server=URL" and "ads-server=URL" point it at other local servers, as the window
// app's options do.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <SDL.h>
#include <emscripten.h>

#include "app/rooms.h"
#include "config.h"
#include "core/game.h"
#include "platform/web/web_http.h"
#include "platform/web/web_platform.h"

namespace {

std::unique_ptr<db::WebPlatform> g_platform;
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

bool step() {
    g_game->frame();
    static bool first = true;
    if (first) {
        first = false;
        db::web_first_frame();
    }
    if (g_game->quit_requested()) {
        g_game.reset();
        g_platform.reset();
        return false;
    }
    return true;
}

void start() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::printf("dialbee: SDL: %s\n", SDL_GetError());
        return;
    }
    db::WebOptions o;
    o.debug = query("debug").has_value();
    g_platform = std::make_unique<db::WebPlatform>(o);
    if (!g_platform->ok()) {
        std::printf("dialbee: %s\n", g_platform->error().c_str());
        return;
    }
    g_game = std::make_unique<db::Game>(g_platform->platform(), db::all_rooms(),
                                        std::random_device{}());
    // Only local servers may stand in for the build's own, and only in a build whose own
    // servers are local: a link must not be able to point the app at another server.
    if (db::loopback_host(DIALBEE_CFG_VOICE_SERVER) && db::loopback_host(DIALBEE_CFG_ADS_SERVER)) {
        if (auto v = query("voice-server"); v && db::loopback_host(*v)) g_game->settings.voice_server = *v;
        if (auto v = query("ads-server"); v && db::loopback_host(*v)) g_game->settings.ads_server = *v;
    }
    g_game->start();
    db::web_run(step);
}

}  // namespace

extern "C" {
// For the page's tests: a "state" line of the whole app, as the runner's `dump`.
EMSCRIPTEN_KEEPALIVE void dialbee_dump() {
    if (g_game) g_game->p.sys->trace(g_game->state_json());
}
}

int main() {
    db::web_open_storage("/dialbee", start);
    return 0;
}
