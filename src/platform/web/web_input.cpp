#include "platform/web/web_input.h"

#include <emscripten.h>

namespace db {

namespace {
// Each gives 1 once for every back gesture (or hiding of the page) since the last call.
EM_JS(int, web_take_back, (), { return globalThis.Dialbee ? Dialbee.takeBack() : 0; });
EM_JS(int, web_take_paused, (), { return globalThis.Dialbee ? Dialbee.takePaused() : 0; });
// The page is out of sight (another tab, another app, the screen off).
EM_JS(int, web_hidden, (), { return document.visibilityState === "hidden" ? 1 : 0; });
}  // namespace

void WebInput::poll(InputFrame& out) {
    sdl_.poll(out);
    if (web_take_back()) out.back = true;
    if (web_take_paused()) out.paused = true;
    if (web_hidden()) out.away = true;
}

}  // namespace db
