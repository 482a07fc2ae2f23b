/*
 * Shared behaviour of the two-state switches: a subclass supplies the words and the stored() and
 * store() pair. The stored value is read once, at creation; after that the element's own state
 * leads, and each press writes it back.
 */
#include "parents/obj_switch.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"

namespace db {

void obj_switch::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_switch");
    on = stored() ? 1 : 0;
    frame = static_cast<float>(on);
}

void obj_switch::on_press() {
    // The state doubles as the picture's frame: 0 off, 1 on.
    on = on ? 0 : 1;
    frame = static_cast<float>(on);
    store(on == 1);
    snd(g(), "snd_click");
}

void obj_switch::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const Words l = label();
    const std::string text = device_text(gm, l.ru, l.en);
    const auto cut = text.find('#');
    const float k = 0.62f;
    const Font f0{};
    const float cx = gm.room_w() / 2;  // the switch stands left of centre, its state beside it
    if (cut == std::string::npos) {
        font_draw(f0, gfx, text, {{cx, y - 80}, {k, k}}, HAlign::center, VAlign::middle, {c_ink});
    } else {
        font_draw(f0, gfx, text.substr(0, cut), {{cx, y - 100}, {k, k}}, HAlign::center,
                  VAlign::middle, {c_ink});
        // Skips the "#" itself: in "Calls and messages when#the phone is left alone" cut is 23, so
        // this line starts at 24.
        font_draw(f0, gfx, text.substr(cut + 1), {{cx, y - 70}, {k, k}}, HAlign::center,
                  VAlign::middle, {c_ink});
    }
    draw_me_big(*this);
    const Words w = on ? on_word() : off_word();
    font_draw(f0, gfx, device_text(gm, w.ru, w.en), {{x + drawn_w() / 2 + 20, y}, {0.8f, 0.8f}},
              HAlign::left, VAlign::middle, {on ? Color{46, 125, 50} : c_ink});
}

}  // namespace db
