#include "platform/web/web_platform.h"

#include <emscripten.h>

#include "config.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sdl/sdl_recorder.h"
#include "platform/storage.h"
#include "platform/traced.h"
#include "platform/web/web_device.h"
#include "platform/web/web_http.h"
#include "platform/web/web_input.h"
#include "platform/web/web_storage.h"
#include "platform/web/web_system.h"

namespace db {

namespace {
constexpr double kTickMs = 1000.0 / 60;  // R
constexpr int kMaxCatchUp = 4;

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

bool loopback_setting(const char* url) { return loopback_host(url); }
}  // namespace

struct WebPlatform::Parts {
    std::unique_ptr<WebSystem> sys;
    std::unique_ptr<Storage> storage;
    SpriteSet sprites;
    std::unique_ptr<SdlGraphics> gfx;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<TracedAudio> traced_audio;
    std::unique_ptr<WebInput> input;
    std::unique_ptr<SdlBanner> banner;
    std::unique_ptr<TracedBanner> traced_banner;
    std::unique_ptr<SdlRecorder> rec;
    std::unique_ptr<TracedRecorder> traced_rec;
    std::unique_ptr<SdlPush> push;
    std::unique_ptr<WebDevice> device;
    std::unique_ptr<TracedHttp> http;
};

WebPlatform::WebPlatform(const WebOptions& o) : parts_(std::make_unique<Parts>()) {
    auto& x = *parts_;
    x.sys = std::make_unique<WebSystem>(o.debug);
    x.storage = std::make_unique<Storage>(o.storage_root);
    web_storage::watch(*x.storage);
    if (!x.sprites.load(o.assets + "/sprites.json", o.assets + "/sprites"))
        x.sys->log("sprites: " + x.sprites.error());

    // Without a GPU, SDL's software renderer into a 2D canvas: the browser shows that far
    // faster than WebGL on its software rasterizer (60 frames a second against about 8).
    // It draws at the window's units, which the browser then scales to the screen.
    const bool gpu = web_gpu_webgl();
    if (!gpu) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SdlGraphics::Options go;
    go.title = "Dialbee";
    go.high_dpi = gpu;
    go.resizable = true;  // the page's CSS sizes the canvas to the browser's window
    x.gfx = std::make_unique<SdlGraphics>(&x.sprites, o.assets + "/DejaVuSans-Bold.ttf", go);
    if (!x.gfx->ok()) {
        error_ = x.gfx->error();
        return;
    }
    x.sys->set_window(x.gfx->window());
    x.audio = std::make_unique<SdlAudio>(o.assets + "/sounds", x.sys.get());
    x.traced_audio = std::make_unique<TracedAudio>(*x.sys, *x.audio);
    x.input = std::make_unique<WebInput>(x.gfx.get(), x.sys.get());
    x.banner = std::make_unique<SdlBanner>(x.sys.get());
    x.traced_banner = std::make_unique<TracedBanner>(*x.sys, *x.banner);
    x.gfx->set_overlays(x.banner.get(), x.sys.get());
    x.rec = std::make_unique<SdlRecorder>(x.storage.get(), x.audio.get(), x.sys.get());
    x.traced_rec = std::make_unique<TracedRecorder>(*x.sys, *x.rec);
    WebSystem* sys = x.sys.get();
    x.push = std::make_unique<SdlPush>(x.storage.get(), [sys] { return sys->now_us(); }, sys);
    x.device = std::make_unique<WebDevice>();
    FetchOptions fo;
    // While the build's servers are the local stand-ins, nothing else is ever contacted.
    fo.loopback_only =
        loopback_setting(DIALBEE_CFG_VOICE_SERVER) && loopback_setting(DIALBEE_CFG_ADS_SERVER);
    x.http = std::make_unique<TracedHttp>(*x.sys, std::make_unique<FetchHttp>(*x.storage, fo));

    p_.gfx = x.gfx.get();
    p_.audio = x.traced_audio.get();
    p_.input = x.input.get();
    p_.storage = x.storage.get();
    p_.http = x.http.get();
    p_.rec = x.traced_rec.get();
    p_.banner = x.traced_banner.get();
    p_.push = x.push.get();
    p_.device = x.device.get();
    p_.sys = x.sys.get();
    p_.sprites = &x.sprites;
    ok_ = true;
}

WebPlatform::~WebPlatform() {
    auto& x = *parts_;
    // Services go before the mixer and the canvas they use.
    x.http.reset();
    x.push.reset();
    x.traced_rec.reset();
    x.rec.reset();
    x.traced_audio.reset();
    x.audio.reset();
    x.input.reset();
    if (x.gfx) x.gfx->set_overlays(nullptr, nullptr);
    x.gfx.reset();
}

void web_open_storage(const std::string& root, std::function<void()> ready) {
    web_storage::open(root, std::move(ready));
}

namespace {
std::function<bool()> g_step;
double g_next = 0;

void tick() {
    const double now = emscripten_get_now();
    if (g_next == 0) g_next = now;
    // Animation frames come at the display's rate, a little early or late; a frame is due
    // when its tick is less than a quarter tick away.
    for (int n = 0; n < kMaxCatchUp && now + kTickMs / 4 >= g_next; ++n) {
        g_next += kTickMs;
        if (!g_step()) {
            emscripten_cancel_main_loop();
            g_step = nullptr;
            return;
        }
    }
    if (now >= g_next) g_next = now + kTickMs;
}
}  // namespace

void web_run(std::function<bool()> step) {
    g_step = std::move(step);
    g_next = 0;
    emscripten_set_main_loop(tick, 0, 0);
}

void web_first_frame() { web_note_first_frame(); }

}  // namespace db
