#include "parents/obj_sw_idle.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"

namespace db {

namespace {
constexpr Color kSwitchInk{59, 42, 31};
}

void obj_sw_idle::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_switch");
    on = idle_calls_on(g()) ? 1 : 0;
    frame = static_cast<float>(on);
}

void obj_sw_idle::on_press() {
    on = on ? 0 : 1;
    frame = static_cast<float>(on);
    set_idle_calls(g(), on == 1);
    snd(g(), "snd_click");
}

void obj_sw_idle::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const char* label = device_text(gm, "Звонки и сообщения,#когда телефон лежит без дела",
                                    "Calls and messages when#the phone is left alone");
    const std::string text = label;
    const auto cut = text.find('#');
    const float k = 0.62f;
    const Font f0{};
    const float cx = gm.room_w() / 2;  // the switch stands left of centre, its state beside it
    font_draw(f0, gfx, text.substr(0, cut), cx, y - 100, HAlign::center, VAlign::middle, k, k, 0,
              kSwitchInk, 1);
    font_draw(f0, gfx, text.substr(cut + 1), cx, y - 70, HAlign::center, VAlign::middle, k, k, 0,
              kSwitchInk, 1);
    draw_me_big(*this);
    const char* state = on ? device_text(gm, "Вкл.", "On") : device_text(gm, "Выкл.", "Off");
    font_draw(f0, gfx, state, x + drawn_w() / 2 + 20, y, HAlign::left, VAlign::middle, 0.8f, 0.8f,
              0, on ? Color{46, 125, 50} : kSwitchInk, 1);
}

}  // namespace db
