#include "platform/web/web_platform.h"

#include <emscripten.h>

#include "platform/frame_pacer.h"
#include "platform/build_servers.h"
#include "platform/sdl/assets.h"
#include "platform/sdl/sdl_services.h"
#include "platform/storage.h"
#include "platform/traced.h"
#include "platform/web/web_device.h"
#include "platform/web/web_http.h"
#include "platform/web/web_input.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_system.h"
#include "platform/wire.h"

namespace db {

namespace {

constexpr double kTickMs = 1000.0 / R;

EM_JS(void, web_note_first_frame, (), {
    if (globalThis.Dialbee) Dialbee.firstFrame();
});

// Whether WebGL runs on a GPU here: not when the browser refuses a context that must not
// come with a major performance caveat, nor when the renderer it names is a software one.
EM_JS(int, web_gpu_webgl, (), {
    try {
        var c = document.createElement("canvas");
        var gl = c.getContext("webgl", {failIfMajorPerformanceCaveat: true});
        if (!gl) return 0;
        var info = gl.getExtension("WEBGL_debug_renderer_info");
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        var lose = gl.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
        return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 0 : 1;
    } catch (e) {
        return 0;
    }
});

class WebPlatform : public Platform {
public:
    bool start(const WebPlatformOptions& o, std::string& error) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("SDL: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
        sys_ = std::make_unique<WebSystem>(o.debug);
        assets_ = std::make_unique<Assets>(o.assets);
        auto folder = std::make_unique<FolderStorage>(o.storage);
        web_storage::watch(*folder);
        storage_ = std::move(folder);
        if (!sprites_.load(assets_->read(kSpriteManifest).value_or("")))
            sys_->log("sprites: " + sprites_.error());

        // Without a GPU, SDL's software renderer into a 2D canvas: the browser shows that
        // far faster than WebGL on its software rasterizer (60 frames a second against about
        // 8). It draws at the window's units, which the browser then scales to the screen.
        const bool gpu = web_gpu_webgl();
        if (!gpu) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SdlGraphics::Options go;
        go.resizable = true;  // the page's CSS sizes the canvas to the browser's window
        go.high_dpi = gpu;
        if (!services_->make(*sys_, *storage_, *assets_, sprites_, go, error)) return false;
        // A browser's audio is unlocked by a touch for the context it has: one made again
        // later might never play.
        services_->audio->set_sleep_after(-1);
        traced_audio_ = std::make_unique<TracedAudio>(*sys_, *services_->audio);
        traced_banner_ = std::make_unique<TracedBanner>(*sys_, *services_->banner);
        traced_rec_ = std::make_unique<TracedRecorder>(*sys_, *services_->rec);
        input_ = std::make_unique<WebInput>(services_->gfx.get());
        device_ = std::make_unique<WebDevice>();
        FetchOptions fo;
        // While the build's servers are the local stand-ins, nothing else is ever contacted.
        fo.loopback_only = local_build_servers();
        http_ = std::make_unique<TracedHttp>(*sys_, std::make_unique<FetchHttp>(*storage_, fo));

        wire(*this, services_->gfx.get(), traced_audio_.get(), input_.get(), storage_.get(),
             http_.get(), traced_rec_.get(), traced_banner_.get(), services_->push.get(),
             device_.get(), sys_.get(), &sprites_);
        return true;
    }

    ~WebPlatform() override {
        // Services go before the mixer and the canvas they use.
        http_.reset();
        input_.reset();
        traced_rec_.reset();
        traced_audio_.reset();
        traced_banner_.reset();
        services_.reset();
        if (sdl_) SDL_Quit();
    }

    // From the animation frames: a frame falls due when its tick is less than a quarter
    // tick away, since the frames come at the display's rate, a little early or late.
    void run(const FrameStep& step) override {
        step_ = step;
        pacer_ = std::make_unique<FramePacer>(kTickMs, emscripten_get_now());
        running_ = this;
        emscripten_set_main_loop(tick, 0, 0);
    }

private:
    static void tick() {
        WebPlatform* p = running_;
        if (!p) return;
        // Every frame as it comes, drawn (an unchanged picture is not drawn again).
        int n = p->pacer_->due(emscripten_get_now() + kTickMs / 4).total();
        for (int i = 0; i < n; ++i) {
            bool more = p->step_(false).more;
            if (!p->shown_) {
                p->shown_ = true;
                web_note_first_frame();
            }
            if (!more) {
                emscripten_cancel_main_loop();
                running_ = nullptr;
                return;
            }
        }
    }

    static inline WebPlatform* running_ = nullptr;
    FrameStep step_;
    std::unique_ptr<FramePacer> pacer_;
    bool shown_ = false;
    bool sdl_ = false;
    std::unique_ptr<WebSystem> sys_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Storage> storage_;
    SpriteSet sprites_;
    std::unique_ptr<SdlServices> services_ = std::make_unique<SdlServices>();
    std::unique_ptr<TracedAudio> traced_audio_;
    std::unique_ptr<TracedBanner> traced_banner_;
    std::unique_ptr<TracedRecorder> traced_rec_;
    std::unique_ptr<WebInput> input_;
    std::unique_ptr<WebDevice> device_;
    std::unique_ptr<TracedHttp> http_;
};

}  // namespace

void web_open_storage(const std::string& folder, std::function<void()> ready) {
    web_storage::open(folder, std::move(ready));
}

std::unique_ptr<Platform> make_web_platform(const WebPlatformOptions& options, std::string& error) {
    auto p = std::make_unique<WebPlatform>();
    if (!p->start(options, error)) return nullptr;
    return p;
}

}  // namespace db
