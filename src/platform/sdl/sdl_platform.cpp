#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <future>

#include "platform/frame_pacer.h"
#include "platform/http_factory.h"
#include "platform/assets.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_platform_base.h"

#if defined(_WIN32)
#include "platform/win/win_shell.h"
#endif

namespace db {

namespace {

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

std::string storage_folder(const SdlPlatformOptions& o, std::string& error) {
    if (!o.storage.empty()) return o.storage;
#if defined(_WIN32)
    // The user's local application data: voice packs, recordings and the picture cache
    // belong to this machine, not to a roaming profile.
    if (auto dir = win_app_data_dir(); !dir.empty()) return dir;
#endif
    char* pref = SDL_GetPrefPath("nestlark", "dialbee");
    if (!pref) {
        error = std::string("no storage folder: ") + SDL_GetError();
        return "";
    }
    std::string root = pref;
    SDL_free(pref);
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    return root;
}

class SdlPlatform : public SdlPlatformBase {
public:
    bool start(const SdlPlatformOptions& o, std::string& error) {
        if (!start_sdl(error)) return false;
#if defined(DIALBEE_SDL_LIBS_AT_RUN_TIME)
        // The font library and its dozen dependencies load beside the window's making: the
        // first screen measures a text as soon as it is made. Not before SDL's start: while
        // a second thread runs, the C library locks every character it reads of the input
        // method's long table, 5 ms of that start. (Where it is linked in, nothing loads.)
        font_lib_ = std::async(std::launch::async, [] { ttf_lib(); });
#endif
        sys_ = std::make_unique<SdlSystem>(o.debug);
        sys_->set_network(o.network);

        std::vector<std::string> looked;
        std::string root = Assets::locate(&looked);
        assets_ = std::make_unique<Assets>(root);
        if (!assets_->found()) {
            error = "no assets found; looked in";
            for (auto& l : looked) error += " " + l;
            return false;
        }
        std::string folder = storage_folder(o, error);
        if (folder.empty()) return false;
        storage_ = std::make_unique<FolderStorage>(folder);
        if (o.debug) sys_->log("storage: " + folder + ", assets: " + assets_->root());
        load_sprites();

        SdlGraphics::Options go;
        window_size(go.w, go.h);
        go.raster_cache = folder + "/raster-cache";
#if defined(__ANDROID__) || defined(__IPHONEOS__)
        go.fullscreen = true;
#else
        go.fullscreen = o.fullscreen;
#endif
        if (!make_services(go, error)) return false;
        input_ = std::make_unique<SdlInput>(services_->gfx.get());
        device_ = std::make_unique<SdlDevice>();
        http_ = make_http_client(*storage_, o.ca_file);
        // The runner's trace lines of what the app asks of its services, as the browser
        // build writes them: a bug seen in the window is then a script away.
        wire_services(o.debug);
        return true;
    }

    // Frames fall due every 1/R s of the performance counter. Between them the loop sleeps
    // until the next one, or through the frames the app said would be quiet until input
    // comes; while transfers run it sleeps in the HTTP client's wait, which moves them on.
    void run(const FrameStep& step) override {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        auto clock = [] { return static_cast<double>(SDL_GetPerformanceCounter()); };
        FramePacer pacer(freq / R, clock());
        for (;;) {
            const FramePacer::Due d = pacer.due(clock());
            for (int i = 0; i < d.total(); ++i) {
                const StepResult r = step(i < d.late);
                if (!r.more) return;
                SdlGraphics& gfx = *services_->gfx;
                if (!gfx.ok()) {  // no renderer could be made for the window
                    failure = gfx.error();
                    return;
                }
                if (i == d.total() - 1 && i >= d.late) pacer.quiet(r.quiet);
            }
            if (d.total() > 0) continue;
            sleep_until(pacer, clock, freq);
        }
    }

private:
    // Sleeps until the pacer's next frame that is not quiet, or the mixer's time to close its
    // device, or the push inbox's next look; input or a window event ends it at once.
    template <class Clock>
    void sleep_until(FramePacer& pacer, const Clock& clock, double freq) {
        SdlAudio& audio = *services_->audio;
        const double now = clock();
        double wake = wake_at(pacer, now, freq);
        if (const double s = audio.sleeps_in(); s >= 0) wake = std::min(wake, now + s * freq);
        for (;;) {
            const double left = wake - clock();
            if (left <= 0) break;
            // Rounded up: a frame a fraction of a millisecond late, never a spin.
            const int ms = static_cast<int>(std::ceil(left * 1000.0 / freq));
            if (http_->wait(ms)) continue;
            // Only a promise is cut short by an event: the next frame, which takes it, is
            // never more than a frame away otherwise (and the event stays queued for it).
            if (pacer.wake() <= pacer.next()) {
                SDL_Delay(static_cast<Uint32>(ms));
                continue;
            }
            if (SDL_WaitEventTimeout(nullptr, ms) == 1) {
                pacer.woken(clock());  // the frames gone by run late, the next takes it
                break;
            }
        }
        audio.rest();
    }

    std::future<void> font_lib_;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const SdlPlatformOptions& options, std::string& error) {
    auto p = std::make_unique<SdlPlatform>();
    if (!p->start(options, error)) return nullptr;
    return p;
}

}  // namespace db
