#include "platform/web/web_input.h"

#include <emscripten.h>

namespace db {

namespace {
// Each gives 1 once for every back gesture (or hiding of the page) since the last call.
EM_JS(int, web_take_back, (), { return globalThis.Dialbee ? Dialbee.takeBack() : 0; });
EM_JS(int, web_take_paused, (), { return globalThis.Dialbee ? Dialbee.takePaused() : 0; });
}  // namespace

void WebInput::poll(InputFrame& out) {
    sdl_.poll(out);
    if (web_take_back()) out.back = true;
    if (web_take_paused()) out.paused = true;
}

}  // namespace db
