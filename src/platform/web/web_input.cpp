#include "platform/web/web_input.h"

#include <emscripten.h>

namespace db {

namespace {
// Each gives 1 once for every back gesture (or hiding of the page) since the last call.
EM_JS(int, web_take_back, (), { return globalThis.Dialbee ? Dialbee.takeBack() : 0; });
EM_JS(int, web_take_paused, (), { return globalThis.Dialbee ? Dialbee.takePaused() : 0; });
// SDL's touch device in a browser.
constexpr SDL_TouchID kPageTouch = 1;
}  // namespace

extern "C" {
// A touch the system took back (a gesture of its own over the page), from the page's
// handler, so it stands in SDL's events where it came. SDL would take it for a lift where
// the finger was, a tap; it is lifted far outside the picture instead, so it ends a press
// without releasing on anything.
EMSCRIPTEN_KEEPALIVE void web_touch_cancelled(int id) {
    SDL_Event e{};
    e.type = SDL_FINGERUP;
    e.tfinger.touchId = kPageTouch;
    e.tfinger.fingerId = id;
    e.tfinger.x = e.tfinger.y = -100.0f;
    SDL_PushEvent(&e);
}
}

void WebInput::poll(InputFrame& out) {
    sdl_.poll(out);
    if (web_take_back()) out.back = true;
    if (web_take_paused()) out.paused = true;
}

}  // namespace db
