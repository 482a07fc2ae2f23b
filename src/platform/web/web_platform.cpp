#include "platform/web/web_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/frame_pacer.h"
#include "platform/build_servers.h"
#include "platform/assets.h"
#include "platform/sdl/sdl_platform_base.h"
#include "platform/storage.h"
#include "platform/web/web_device.h"
#include "platform/web/web_http.h"
#include "platform/web/web_input.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_system.h"

namespace db {

namespace {

constexpr double kTickMs = 1000.0 / R;
// The software renderer redraws every pixel of a changed frame, about 20 ns each for the
// main screen: 750,000 of them (a 390 x 844 phone at 1.5 pixels per CSS pixel) still fit
// in a frame's time.
constexpr double kSoftPixels = 7.5e5;

// Whether the page may use a microphone: asked of the browser (its permission question),
// answered later: 0 still asking, 1 yes, 2 none or refused.
EM_JS(void, web_ask_mic, (), {
    if (globalThis.Dialbee) Dialbee.askMic();
});
EM_JS(int, web_mic_state, (), { return globalThis.Dialbee ? Dialbee.micState() : 2; });

EM_JS(void, web_note_first_frame, (), {
    if (globalThis.Dialbee) Dialbee.firstFrame();
});

// 1 when the window changed its size since the last call (and at the first).
EM_JS(int, web_take_resized, (), { return globalThis.Dialbee ? Dialbee.takeResized() : 1; });

// Whether anything sounds or records: the page lets the audio rest when nothing has for a
// while, and wakes it when something does.
EM_JS(void, web_audio_tend, (int busy), {
    if (globalThis.Dialbee && Dialbee.audioTend) Dialbee.audioTend(busy);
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

class WebPlatform : public SdlPlatformBase {
public:
    bool start(const WebPlatformOptions& o, std::string& error) {
        if (!start_sdl(error)) return false;
        sys_ = std::make_unique<WebSystem>(o.debug);
        assets_ = std::make_unique<Assets>(o.assets);
        auto folder = std::make_unique<FolderStorage>(o.storage);
        web_storage::watch(*folder);
        storage_ = std::move(folder);
        load_sprites();

        // Without a GPU, SDL's software renderer into a 2D canvas: the browser shows that
        // far faster than WebGL on its software rasterizer (60 frames a second against about
        // 8). It draws at the window's size, so the window is made the canvas's pixels
        // (fit_canvas) and the page's CSS shows them at the screen's size.
        gpu_ = web_gpu_webgl();
        if (!gpu_) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SdlGraphics::Options go;
        // With a GPU, SDL sizes the canvas to its CSS size at the screen's pixels.
        go.resizable = gpu_;
        go.high_dpi = gpu_;
        if (!gpu_) canvas_pixels(go.w, go.h);
        if (!make_services(go, error)) return false;
        // A browser's audio is unlocked by a touch for the context it has: one made again
        // later might never play.
        services_->audio->set_sleep_after(-1);
        // A browser has no banner service: its calls are traced, and no placeholder is drawn
        // over the picture a family sees.
        services_->gfx->set_overlays(nullptr, sys_.get());
        services_->rec->set_microphone_check(web_ask_mic, [] {
            const int m = web_mic_state();
            return m == 1 ? Recorder::Mic::ready : m == 2 ? Recorder::Mic::none : Recorder::Mic::asking;
        });
        input_ = std::make_unique<WebInput>(services_->gfx.get());
        device_ = std::make_unique<WebDevice>();
        FetchOptions fo;
        // While the build's servers are the local stand-ins, nothing else is ever contacted.
        fo.loopback_only = local_build_servers();
        http_ = std::make_unique<FetchHttp>(*storage_, fo);
        // The page hands the trace lines to its hook, always.
        wire_services(true);
        return true;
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
    // The software renderer's canvas: the screen's pixels, up to kSoftPixels in all; past
    // that, the most that fits, at least one pixel per CSS pixel.
    static void canvas_pixels(int& w, int& h) {
        double cw = 0, ch = 0;
        emscripten_get_element_css_size("#canvas", &cw, &ch);
        if (cw < 1 || ch < 1) return;
        double k = std::min(emscripten_get_device_pixel_ratio(), std::sqrt(kSoftPixels / (cw * ch)));
        k = std::max(1.0, k);
        w = static_cast<int>(std::lround(cw * k));
        h = static_cast<int>(std::lround(ch * k));
    }

    void fit_canvas() {
        if (gpu_ || !sys_->window() || !web_take_resized()) return;
        int w = 0, h = 0, now_w = 0, now_h = 0;
        canvas_pixels(w, h);
        SDL_GetWindowSize(sys_->window(), &now_w, &now_h);
        if (w > 0 && h > 0 && (w != now_w || h != now_h)) SDL_SetWindowSize(sys_->window(), w, h);
    }

    static void tick() {
        WebPlatform* p = running_;
        if (!p) return;
        p->fit_canvas();
        const FramePacer::Due d = p->pacer_->due(emscripten_get_now() + kTickMs / 4);
        for (int i = 0; i < d.total(); ++i) {
            const StepResult r = p->step_(i < d.late);
            if (!p->shown_) {
                p->shown_ = true;
                web_note_first_frame();
            }
            if (!r.more) {
                emscripten_cancel_main_loop();
                running_ = nullptr;
                return;
            }
            if (i == d.total() - 1 && i >= d.late) p->pacer_->quiet(r.quiet);
        }
        web_audio_tend(p->sounding() ? 1 : 0);
        p->sleep();
    }

    // Through the frames the app promised quiet the page takes no animation frames (each
    // costs the browser's renderer as much as the app's whole rest): a timer wakes the loop
    // for the first frame that is not quiet, or the push inbox's next look, and whatever
    // the app must see (a touch, a key, a resize, the page shown) wakes it at once.
    void sleep() {
        const double now = emscripten_get_now();
        const double until = wake_at(*pacer_, now, 1000.0) - kTickMs / 4;
        if (until - now < 2 * kTickMs) return;
        emscripten_pause_main_loop();
        asleep_ = true;
        const intptr_t id = ++sleep_id_;
        emscripten_async_call(
            [](void* arg) {
                WebPlatform* p = running_;
                if (p && p->sleep_id_ == reinterpret_cast<intptr_t>(arg)) p->wake(false);
            },
            reinterpret_cast<void*>(id), static_cast<int>(std::ceil(until - now)));
    }

public:
    // event: something the app must see came; the frames from the next one on are no longer
    // promised quiet.
    void wake(bool event) {
        if (event) pacer_->woken(emscripten_get_now());
        if (!asleep_) return;
        asleep_ = false;
        ++sleep_id_;
        emscripten_resume_main_loop();
    }
    static WebPlatform* running() { return running_; }

private:
    bool asleep_ = false;
    intptr_t sleep_id_ = 0;

    bool sounding() const {
        return Mix_Playing(-1) > 0 || (services_->rec && services_->rec->recording());
    }

    static inline WebPlatform* running_ = nullptr;
    bool gpu_ = false;
    FrameStep step_;
    std::unique_ptr<FramePacer> pacer_;
    bool shown_ = false;
};

}  // namespace

extern "C" {
// From the page: something the app must see came (a touch, a key, a resize, the page shown).
EMSCRIPTEN_KEEPALIVE void web_wake() {
    if (WebPlatform* p = WebPlatform::running()) p->wake(true);
}
}

void web_open_storage(const std::string& folder, int wait_ms, std::function<void()> ready) {
    web_storage::open(folder, wait_ms, std::move(ready));
}

std::unique_ptr<Platform> make_web_platform(const WebPlatformOptions& options, std::string& error) {
    auto p = std::make_unique<WebPlatform>();
    if (!p->start(options, error)) return nullptr;
    return p;
}

}  // namespace db
