/*
 * Draws one digit's key from the state of the obj_voice_rec and hands a press to its choose(),
 * which ignores it unless the recorder is idle.
 */
#include "recorder/obj_voice_key.h"

#include "core/font.h"
#include "core/util.h"
#include "recorder/obj_voice_rec.h"

namespace db {

void obj_voice_key::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_voice_key");
}

void obj_voice_key::action(int n) {
    if (n != a_press) return;
    if (auto* r = g().first<obj_voice_rec>()) r->choose(digit);
}

// Frame 0 not recorded, 1 recorded; a ring round the one on the card.
void obj_voice_key::draw() const {
    Game& gm = g();
    auto* r = gm.first<obj_voice_rec>();
    // With no recorder in the game both are false, and the key draws as not recorded and without a
    // ring.
    const bool has = r && r->has(digit), shown = r && r->digit == digit;
    gm.p.gfx->draw_sprite(*sprite, has ? 1 : 0, {{x, y}}, {});
    if (shown) gm.p.gfx->draw_sprite(*sprite, 2, {{x, y}}, {});
    const Font digits{&db::sprite(gm, "spr_font_list"), 0};
    font_draw(digits, *gm.p.gfx, std::to_string(digit), {{x, y - 4}, {0.62f, 0.62f}},
              HAlign::center, VAlign::middle, {has ? c_white : c_ink});
}

}  // namespace db
