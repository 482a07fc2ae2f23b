#include "phone/obj_clock.h"

#include "core/util.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr float kClockPad = 16;     // a finger's slack around the text
constexpr float kClockScale = 0.7f; // the scale the clock text is drawn at
}  // namespace

// Made at the left end of the clock text, centred on it vertically; its box covers the
// widest text "00:00" as the signal element draws it.
void obj_clock::on_create() {
    obj_multitouchable::on_create();
    Graphics& gfx = *g().p.gfx;
    area_.w = gfx.text_width("00:00") * kClockScale + 2 * kClockPad;
    area_.h = gfx.text_height("00:00") * kClockScale + 2 * kClockPad;
    area_.xo = kClockPad;
    area_.yo = area_.h / 2;
    sprite = &area_;
}

void obj_clock::on_press() { audio_play_soun(g(), "snd_clock", 1, false); }

}  // namespace db
