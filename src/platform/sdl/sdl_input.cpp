/*
 * Turns SDL events into one InputFrame per call of poll, with pointer positions in layout units.
 * New events join a queue kept between frames, and apply works through it in order until a press
 * or release meets a slot that already changed in this frame; that event and the rest stay queued.
 * Five slots pair a finger, or the mouse in slot 0, with its state, so a pointer keeps its index
 * from press to release. Held pointers and the away flag carry over from frame to frame, while
 * presses, releases, keys and the other signals last for one.
 */
#include "platform/sdl/sdl_input.h"

#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_system.h"
#include "platform/user_files.h"

namespace db {

// By the key's place, not its letter: the row of digits carries other signs first on
// many layouts (AZERTY's "&é\""), and the number pad gives digits with Num Lock off too.
char keyboard_key(SDL_Scancode s) {
    // SDL numbers these scancodes 1 to 9 in a row, so the offset gives the digit: SDL_SCANCODE_4
    // is 3 past SDL_SCANCODE_1, and '1' + 3 is '4'.
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<char>('1' + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
        return static_cast<char>('1' + (s - SDL_SCANCODE_KP_1));
    // Zero follows 9 in SDL's numbering, outside both ranges above.
    if (s == SDL_SCANCODE_0 || s == SDL_SCANCODE_KP_0) return '0';
    if (s == SDL_SCANCODE_RETURN || s == SDL_SCANCODE_KP_ENTER || s == SDL_SCANCODE_RETURN2)
        return '\n';
    // No key of ours. Callers test the result as a truth value, which works because the character
    // '0' is not zero.
    return 0;
}

SdlInput::SdlInput(SdlGraphics* gfx) : gfx_(gfx) {
    // Touches arrive as touch events; mouse events made from them are skipped below, and a
    // real mouse must not come back as touch events either.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Android's back button then arrives as a key event, SDLK_AC_BACK, which apply turns into
    // out.back.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

// Without graphics the coordinates pass through unchanged.
void SdlInput::to_layout_window(float wx, float wy, float& lx, float& ly) const {
    if (gfx_)
        gfx_->window_to_layout(wx, wy, lx, ly);
    else
        lx = wx, ly = wy;
}

void SdlInput::to_layout_normalized(float nx, float ny, float& lx, float& ly) const {
    if (gfx_)
        gfx_->normalized_to_layout(nx, ny, lx, ly);
    else
        lx = nx, ly = ny;
}

// Device and finger must both match, since two devices may use the same finger id. A finger that
// got no slot gives -1, so its moves and its lift are ignored.
int SdlInput::find_touch(SDL_TouchID t, SDL_FingerID f) const {
    for (int i = 0; i < 5; ++i)
        if (slot_[i].owner == Owner::touch && slot_[i].touch == t && slot_[i].finger == f)
            return i;
    return -1;
}

// Clears the one-frame flags but keeps down and the position, so a held finger stays held.
// Clearing them also lets an event refused in the last frame go through now.
void SdlInput::begin(InputFrame& out) {
    out = InputFrame{};
    out.away = away_;
    for (int i = 0; i < 5; ++i) {
        state_[i].pressed = false;
        state_[i].released = false;
        out.f[i] = state_[i];
    }
}

// Returns false only when a press or release was refused. Nothing has changed then, and the caller
// must offer the same event again in a later frame; ignored events return true and are used up.
bool SdlInput::apply(const SDL_Event& e, InputFrame& out) {
    auto press = [&](int i, float x, float y) {
        if (state_[i].pressed || state_[i].released) return false;
        state_[i].down = true;
        state_[i].pressed = true;
        state_[i].x = x;
        state_[i].y = y;
        return true;
    };
    auto release = [&](int i, float x, float y) {
        if (state_[i].pressed || state_[i].released) return false;
        state_[i].down = false;
        state_[i].released = true;
        state_[i].x = x;
        state_[i].y = y;
        return true;
    };
    bool ok = true;
    float x = 0, y = 0;
    switch (e.type) {
    case SDL_FINGERDOWN: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        if (find_touch(e.tfinger.touchId, e.tfinger.fingerId) >= 0) break;
        int i = 0;
        while (i < 5 && slot_[i].owner != Owner::none) ++i;
        if (i == 5) break;  // a sixth finger is not followed
        to_layout_normalized(e.tfinger.x, e.tfinger.y, x, y);
        // The slot is claimed only once the press is accepted. Claimed earlier, a refused event
        // would find its own finger on the retry and be dropped as a duplicate.
        if (!(ok = press(i, x, y))) break;
        slot_[i] = Slot{Owner::touch, e.tfinger.touchId, e.tfinger.fingerId};
        break;
    }
    case SDL_FINGERMOTION: {
        int i = find_touch(e.tfinger.touchId, e.tfinger.fingerId);
        if (i < 0) break;
        to_layout_normalized(e.tfinger.x, e.tfinger.y, state_[i].x, state_[i].y);
        break;
    }
    case SDL_FINGERUP: {
        int i = find_touch(e.tfinger.touchId, e.tfinger.fingerId);
        if (i < 0) break;
        to_layout_normalized(e.tfinger.x, e.tfinger.y, x, y);
        // The slot is freed only with an accepted release; otherwise the retry would not find the
        // finger and it would stay down.
        if ((ok = release(i, x, y))) slot_[i] = Slot{};
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (slot_[0].owner != Owner::none) break;  // finger 0 is a touch right now
        to_layout_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
        // With slot 0 held by the mouse, a finger landing now takes slot 1 or later.
        if ((ok = press(0, x, y))) slot_[0].owner = Owner::mouse;
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || slot_[0].owner != Owner::mouse) break;
        to_layout_window(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y),
                         state_[0].x, state_[0].y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (slot_[0].owner != Owner::mouse) break;
        to_layout_window(static_cast<float>(e.button.x), static_cast<float>(e.button.y), x, y);
        if ((ok = release(0, x, y))) slot_[0] = Slot{};
        break;
    case SDL_KEYUP:
        if (char k = keyboard_key(e.key.keysym.scancode)) out.keys.push_back(KeyChange{k, false});
        break;
    case SDL_KEYDOWN:
        // A held key reports a single down change.
        if (e.key.repeat) break;
        if (char k = keyboard_key(e.key.keysym.scancode)) {
            out.keys.push_back(KeyChange{k, true});
            break;
        }
        switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            out.back = true;
            break;
        case SDLK_SPACE:
            out.space = true;
            break;
        default:
            break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        out.paused = true;
        // paused marks this frame alone; away_ is remembered, and begin copies it into later
        // frames until the app returns.
        out.away = away_ = true;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.away = away_ = false;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.paused = true;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            out.away = away_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            out.away = away_ = false;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
            out.resized = true;
        // What the window showed may be gone: an unchanged frame is presented again.
        if (gfx_ && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED))
            gfx_->redraw();
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        if (gfx_) gfx_->redraw();
        break;
    case SDL_DROPFILE:
        // SDL hands over the path string with the event, so it is read first and then freed.
        if (e.drop.file) out.files.push_back(read_user_file(e.drop.file));
        SDL_free(e.drop.file);
        break;
    case SDL_DROPTEXT:
        SDL_free(e.drop.file);
        break;
    case SDL_QUIT:
        out.close = true;
        break;
    default:
        break;
    }
    return ok;
}

void SdlInput::poll(InputFrame& out) {
    begin(out);
    // Fresh events go behind those still waiting, which keeps their order. Down, up, down arriving
    // together become a press, a release and a press over three frames.
    SDL_Event e;
    while (SDL_PollEvent(&e)) pending_.push_back(e);
    // A finger that goes down and up between two frames is seen down for one frame: the
    // second change and everything after it wait for the next frame.
    while (!pending_.empty()) {
        if (!apply(pending_.front(), out)) break;
        pending_.pop_front();
    }
    // begin copied the states before the events were applied, so they are copied again.
    for (int i = 0; i < 5; ++i) out.f[i] = state_[i];
}

}  // namespace db
