#include "phone/obj_clock.h"

#include "core/util.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr float kPad = 16;  // a finger's slack around the text
}

// Stands at the left end of the clock text, centred on it vertically.
void obj_clock::on_create() {
    obj_multitouchable::on_create();
    own_picture_ = g().p.sprites->find("spr_clock") != nullptr;
    set_sprite("spr_clock");
    frame_speed = 0;
    if (!own_picture_) {
        // No picture of its own: the placeholder (1 x 1, origin top-left) is stretched
        // over the text "00:00" as the clock draws it.
        Graphics& gfx = *g().p.gfx;
        const float w = gfx.text_width("00:00") * 0.7f + 2 * kPad;
        const float h = gfx.text_height("00:00") * 0.7f + 2 * kPad;
        x -= kPad;
        y -= h / 2;
        xscale = w;
        yscale = h;
    }
}

void obj_clock::on_press() { audio_play_soun(g(), "snd_clock", 1, false); }

void obj_clock::draw() {
    if (own_picture_) draw_me_big(*this);
}

}  // namespace db
