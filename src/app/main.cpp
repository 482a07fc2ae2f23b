// The window app: the game on the SDL backend, in a portrait window (full screen on
// phones), at a fixed 60 frames a second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <SDL.h>

#include "app/rooms.h"
#include "core/game.h"
#include "platform/http_factory.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sdl/sdl_recorder.h"
#include "platform/sdl/sdl_system.h"
#if defined(_WIN32)
#include "platform/win/win_shell.h"
#endif

namespace {

constexpr int kFps = 60;         // db::R
constexpr int kMaxCatchUp = 4;   // frames run back to back before the backlog is dropped

struct Options {
    std::string storage;
    bool fullscreen = false;
    bool debug = false;
    std::string voice_server, ads_server;
    bool network = true;
    long quit_after = 0;  // frames; 0 runs until closed (benchmarks use 1)
};

void usage(std::FILE* to) {
    std::fputs(
        "usage: dialbee [--storage DIR] [--fullscreen] [--debug] [--voice-server URL]\n"
        "               [--ads-server URL] [--network on|off] [--quit-after-frames N]\n",
        to);
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto val = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--storage") {
            if (!val(o.storage) || o.storage.empty()) return false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--voice-server") {
            if (!val(o.voice_server)) return false;
        } else if (a == "--ads-server") {
            if (!val(o.ads_server)) return false;
        } else if (a == "--network") {
            if (!val(v) || (v != "on" && v != "off")) return false;
            o.network = v == "on";
        } else if (a == "--quit-after-frames") {
            if (!val(v)) return false;
            char* end = nullptr;
            o.quit_after = std::strtol(v.c_str(), &end, 10);
            if (end == v.c_str() || *end || o.quit_after < 1) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A portrait window of the layout's shape, about nine tenths of the usable height.
void window_size(int& w, int& h) {
    w = 576;
    h = 1024;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        h = static_cast<int>(usable.h * 0.9);
        w = h * 576 / 1024;
        if (w > usable.w) {
            w = static_cast<int>(usable.w * 0.9);
            h = w * 1024 / 576;
        }
    }
}

int run(const Options& opt) {
    db::SdlSystem sys(opt.debug);
    sys.set_network(opt.network);

    std::string root = opt.storage;
#if defined(_WIN32)
    if (root.empty()) root = db::win_app_data_dir();
#endif
    if (root.empty()) {
        char* pref = SDL_GetPrefPath("nestlark", "dialbee");
        if (!pref) {
            std::fprintf(stderr, "dialbee: no storage folder: %s\n", SDL_GetError());
            return 1;
        }
        root = pref;
        SDL_free(pref);
        while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    }
    db::Storage storage(root);
    if (opt.debug) sys.log("storage: " + root);

    db::SpriteSet sprites;
    if (!sprites.load(DIALBEE_MANIFEST, DIALBEE_SPRITE_DIR))
        sys.log("sprites: " + sprites.error());

    db::SdlGraphics::Options go;
    window_size(go.w, go.h);
    go.raster_cache = root + "/raster-cache";
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    go.fullscreen = true;
#else
    go.fullscreen = opt.fullscreen;
#endif
    auto gfx = std::make_unique<db::SdlGraphics>(&sprites, DIALBEE_FONT, go);
    if (!gfx->ok()) {
        std::fprintf(stderr, "dialbee: %s\n", gfx->error().c_str());
        return 1;
    }
    sys.set_window(gfx->window());

    auto audio = std::make_unique<db::SdlAudio>(DIALBEE_SOUND_DIR, &sys);
    auto input = std::make_unique<db::SdlInput>(gfx.get(), &sys);
    auto banner = std::make_unique<db::SdlBanner>(&sys);
    gfx->set_overlays(banner.get(), &sys);
    auto rec = std::make_unique<db::SdlRecorder>(&storage, audio.get(), &sys);
    auto push = std::make_unique<db::SdlPush>(&storage, [&sys] { return sys.now_us(); }, &sys);
    auto device = std::make_unique<db::SdlDevice>();
    std::unique_ptr<db::Http> http = db::make_http_client(storage);
    if (!http) sys.log("http: this build has no HTTP client; every request fails");

    db::Platform p;
    p.gfx = gfx.get();
    p.audio = audio.get();
    p.input = input.get();
    p.storage = &storage;
    p.http = http.get();
    p.rec = rec.get();
    p.banner = banner.get();
    p.push = push.get();
    p.device = device.get();
    p.sys = &sys;
    p.sprites = &sprites;

    {
        db::Game game(p, db::all_rooms(), std::random_device{}());
        if (!opt.voice_server.empty()) game.settings.voice_server = opt.voice_server;
        if (!opt.ads_server.empty()) game.settings.ads_server = opt.ads_server;
        game.start();

        // Fixed step: frames are due every 1/60 s of the performance counter. After a stall
        // a few frames run back to back, then the rest of the backlog is dropped.
        const double tick = static_cast<double>(SDL_GetPerformanceFrequency()) / kFps;
        double next = static_cast<double>(SDL_GetPerformanceCounter());
        bool closed = false;
        long frames = 0;
        while (!closed && !game.quit_requested()) {
            double now = static_cast<double>(SDL_GetPerformanceCounter());
            if (now < next) {
                double ms = (next - now) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
                SDL_Delay(ms > 1.5 ? static_cast<Uint32>(ms - 1) : 0);
                continue;
            }
            for (int n = 0; n < kMaxCatchUp && now >= next && !closed; ++n) {
                game.frame();
                next += tick;
                if (opt.quit_after > 0 && ++frames == 1) {
                    // For the start-up benchmark: when the first frame was on screen.
                    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
                    std::fprintf(stderr, "first frame at %lld ns\n", static_cast<long long>(ns));
                }
                closed = game.in.close || game.quit_requested() ||
                         (opt.quit_after > 0 && frames >= opt.quit_after);
            }
            if (now >= next) next = now + tick;
        }
    }
    // Services go before the mixer and the window they use.
    http.reset();
    push.reset();
    rec.reset();
    audio.reset();
    input.reset();
    gfx->set_overlays(nullptr, nullptr);
    gfx.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, opt)) {
        usage(stderr);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "dialbee: SDL: %s\n", SDL_GetError());
        return 1;
    }
    int rc = run(opt);
    SDL_Quit();
    return rc;
}
