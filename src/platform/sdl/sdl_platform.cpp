#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <future>

#include "platform/frame_pacer.h"
#include "platform/http_factory.h"
#include "platform/assets.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_services.h"
#include "platform/wire.h"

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

class SdlPlatform : public Platform {
public:
    bool start(const SdlPlatformOptions& o, std::string& error) {
#if defined(DIALBEE_SDL_LIBS_AT_RUN_TIME)
        // The font library and its dozen dependencies load beside SDL's start and the
        // window's: the first screen measures a text as soon as it is made. (Where it is
        // linked in, there is nothing to load.)
        font_lib_ = std::async(std::launch::async, [] { ttf_lib(); });
#endif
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
        storage_ = std::make_unique<FolderStorage>(folder);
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
        if (!services_->make(*sys_, *storage_, *assets_, sprites_, go, error)) return false;
        input_ = std::make_unique<SdlInput>(services_->gfx.get());
        device_ = std::make_unique<SdlDevice>();
        http_ = make_http_client(*storage_);

        const SdlServices& x = *services_;
        wire(*this, x.gfx.get(), x.audio.get(), input_.get(), storage_.get(), http_.get(),
             x.rec.get(), x.banner.get(), x.push.get(), device_.get(), sys_.get(), &sprites_);
        return true;
    }

    ~SdlPlatform() override {
        // Services go before the mixer and the window they use.
        http_.reset();
        input_.reset();
        services_.reset();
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
            for (int i = 0; i < n; ++i) {
                if (!step()) return;
                SdlGraphics& gfx = *services_->gfx;
                if (!gfx.ok()) {  // no renderer could be made for the window
                    failure = gfx.error();
                    return;
                }
            }
        }
    }

private:
    std::future<void> font_lib_;
    bool sdl_ = false;
    std::unique_ptr<SdlSystem> sys_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Storage> storage_;
    SpriteSet sprites_;
    std::unique_ptr<SdlServices> services_ = std::make_unique<SdlServices>();
    std::unique_ptr<SdlInput> input_;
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
