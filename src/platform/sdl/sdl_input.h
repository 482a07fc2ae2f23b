// Fingers and keys from SDL events: up to five touch fingers, the mouse as finger 0 (mouse
// events that SDL makes from touches are ignored), back and space keys, the digits and
// Enter, paused, away, files dropped on the window and close.
#pragma once

#include <deque>

#include <SDL.h>

#include "platform/platform.h"

namespace db {

class SdlGraphics;

// The keyboard key (KeyChange::key) of a key's place on the keyboard, 0 for none.
char keyboard_key(SDL_Scancode s);

class SdlInput : public Input {
public:
    // gfx maps window positions to layout units, and hears when the window must be drawn
    // again.
    explicit SdlInput(SdlGraphics* gfx);

    void poll(InputFrame& out) override;

    // Applies one event; false when it would be a second change of the same finger in
    // this frame, so it must wait for the next one. Public for tests.
    bool apply(const SDL_Event& e, InputFrame& out);
    void begin(InputFrame& out);

private:
    enum class Owner { none, mouse, touch };
    struct Slot {
        Owner owner = Owner::none;
        SDL_TouchID touch = 0;
        SDL_FingerID finger = 0;
    };
    int find_touch(SDL_TouchID t, SDL_FingerID f) const;
    void to_layout_window(float wx, float wy, float& lx, float& ly) const;
    void to_layout_normalized(float nx, float ny, float& lx, float& ly) const;

    SdlGraphics* gfx_;
    Slot slot_[5];
    Finger state_[5];
    std::deque<SDL_Event> pending_;
    bool away_ = false;  // out of sight or without the focus, until it is back in front
};

}  // namespace db
