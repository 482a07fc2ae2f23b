#include "platform/web/web_input.h"

#include <emscripten.h>

namespace db {

namespace {
// Each gives 1 once for every back gesture (or hiding of the page) since the last call.
EM_JS(int, web_take_back, (), { return globalThis.Dialbee ? Dialbee.takeBack() : 0; });
EM_JS(int, web_take_paused, (), { return globalThis.Dialbee ? Dialbee.takePaused() : 0; });
// The page is out of sight (another tab, another app, the screen off).
EM_JS(int, web_hidden, (), { return document.visibilityState === "hidden" ? 1 : 0; });

// SDL's touch device in a browser.
constexpr SDL_TouchID kPageTouch = 1;
}  // namespace

// The next file the page was given: its size (-1 none, -2 too big to read), and then its
// name and bytes copied into the buffers given.
EM_JS(int, web_file_size, (), {
    var f = globalThis.Dialbee && Dialbee.nextFile();
    if (!f) return -1;
    return f.bytes ? f.bytes.length : -2;
});
EM_JS(void, web_file_take, (char* name, int name_cap, char* bytes), {
    var f = Dialbee.nextFile();
    stringToUTF8(f.name, name, name_cap);
    if (f.bytes && bytes) HEAPU8.set(f.bytes, bytes);
    Dialbee.dropFile();
});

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
    if (web_hidden()) out.away = true;
    for (int size; (size = web_file_size()) != -1;) {
        UserFile f;
        char name[256] = {};
        if (size >= 0) f.bytes.resize(static_cast<size_t>(size));
        f.too_big = size == -2;
        web_file_take(name, sizeof name, f.bytes.empty() ? nullptr : f.bytes.data());
        f.name = name;
        out.files.push_back(std::move(f));
    }
}

}  // namespace db
