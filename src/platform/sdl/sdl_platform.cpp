#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include "platform/frame_pacer.h"
#include "platform/http_factory.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sdl/sdl_recorder.h"
#include "platform/sdl/sdl_system.h"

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

class SdlPlatform : public Platform {
public:
    bool start(const SdlPlatformOptions& o, std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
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
        storage_ = std::make_unique<Storage>(folder);
        if (o.debug) sys_->log("storage: " + folder + ", assets: " + assets_->root());

        if (!sprites_.load(assets_->read(kSpriteManifest).value_or("")))
            sys_->log("sprites: " + sprites_.error());

        SdlGraphics::Options go;
        window_size(go.w, go.h);
        go.raster_cache = folder + "/raster-cache";
#if defined(__ANDROID__) || defined(__IPHONEOS__)
        go.fullscreen = true;
#else
        go.fullscreen = o.fullscreen;
#endif
        gfx_ = std::make_unique<SdlGraphics>(&sprites_, *assets_, go);
        if (!gfx_->ok()) {
            error = gfx_->error();
            return false;
        }
        sys_->set_window(gfx_->window());
        audio_ = std::make_unique<SdlAudio>(*assets_, sys_.get());
        input_ = std::make_unique<SdlInput>(gfx_.get(), sys_.get());
        banner_ = std::make_unique<SdlBanner>(sys_.get());
        gfx_->set_overlays(banner_.get(), sys_.get());
        rec_ = std::make_unique<SdlRecorder>(storage_.get(), audio_.get(), sys_.get());
        SdlSystem* s = sys_.get();
        push_ = std::make_unique<SdlPush>(storage_.get(), [s] { return s->now_us(); }, s);
        device_ = std::make_unique<SdlDevice>();
        http_ = make_http_client(*storage_);

        gfx = gfx_.get();
        audio = audio_.get();
        input = input_.get();
        storage = storage_.get();
        http = http_.get();
        rec = rec_.get();
        banner = banner_.get();
        push = push_.get();
        device = device_.get();
        sys = sys_.get();
        sprites = &sprites_;
        return true;
    }

    ~SdlPlatform() override {
        // Services go before the mixer and the window they use.
        http_.reset();
        push_.reset();
        rec_.reset();
        audio_.reset();
        input_.reset();
        if (gfx_) gfx_->set_overlays(nullptr, nullptr);
        gfx_.reset();
        if (sdl_) SDL_Quit();
    }

    // Frames fall due every 1/R s of the performance counter; between them the loop sleeps.
    void run(const FrameStep& step) override {
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        FramePacer pacer(freq / R, static_cast<double>(SDL_GetPerformanceCounter()));
        for (;;) {
            double now = static_cast<double>(SDL_GetPerformanceCounter());
            int n = pacer.due(now);
            if (n == 0) {
                double ms = (pacer.next() - now) * 1000.0 / freq;
                SDL_Delay(ms > 1.5 ? static_cast<Uint32>(ms - 1) : 0);
                continue;
            }
            for (int i = 0; i < n; ++i)
                if (!step()) return;
        }
    }

private:
    bool sdl_ = false;
    std::unique_ptr<SdlSystem> sys_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Storage> storage_;
    SpriteSet sprites_;
    std::unique_ptr<SdlGraphics> gfx_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlBanner> banner_;
    std::unique_ptr<SdlRecorder> rec_;
    std::unique_ptr<SdlPush> push_;
    std::unique_ptr<SdlDevice> device_;
    std::unique_ptr<Http> http_;
};

}  // namespace

std::unique_ptr<Platform> make_sdl_platform(const SdlPlatformOptions& options, std::string& error) {
    auto p = std::make_unique<SdlPlatform>();
    if (!p->start(options, error)) return nullptr;
    return p;
}

}  // namespace db
