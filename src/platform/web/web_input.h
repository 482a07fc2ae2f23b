// Fingers and keys in a browser: SDL's touch and mouse events (five fingers, Escape as the
// back key), and what only the page sees: the system's back gesture (the history's
// popstate) as the back key, the page hidden as the app paused and away, and the files
// picked in its chooser or dropped on it.
#pragma once

#include "platform/sdl/sdl_input.h"

namespace db {

class WebInput : public Input {
public:
    explicit WebInput(SdlGraphics* gfx) : sdl_(gfx) {}
    void poll(InputFrame& out) override;

private:
    SdlInput sdl_;
};

}  // namespace db
