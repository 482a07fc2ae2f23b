/*
 * A press stores the next mode at once and starts a turn; on_update advances its angle, and draw
 * places three icons by it. The mode is already the new one while the icons move.
 */
#include "phone/obj_btn_mode.h"

#include <cmath>

#include "core/util.h"
#include "phone/sound_modes.h"

namespace db {

void obj_btn_mode::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_mode_key");
    st = -1;
}

void obj_btn_mode::action(int n) {
    if (n != a_press) return;
    app().snd_mode = next_snd_mode(app().snd_mode);
    store_snd_mode(g(), app().snd_mode);
    st = 0;
}

void obj_btn_mode::on_update() {
    if (st >= 0) {
        st += 5;
        // Goes 5, 10, up to 85, then back to still in place of 90.
        if (st >= 90) st = -1;
    }
}

void obj_btn_mode::draw() const {
    Game& gm = g();
    draw_me_big(*this);
    const SpriteDef& icons = db::sprite(gm, "spr_mode_icons");
    const float w = drawn_w(), h = drawn_h();
    struct P {
        float x, y;
    };
    const P left{x - w / 4, y + h / 6}, right{x + w / 4, y + h / 6}, top{x, y - h / 8};
    const int m = app().snd_mode;
    auto icon = [&](int f, P p, float sc) {
        draw_sprite_mode(gm, icons, f, {{p.x, p.y}, {sc, sc}}, {});
    };
    if (st < 0) {
        icon(m + 2, left, 0.5f);
        icon(m + 1, right, 0.5f);
        icon(m, top, 1);
        return;
    }
    // The sine slows the icons towards the end. At 30 degrees s is 0.5: each icon is halfway, and
    // the one leaving the top has scale 0.75.
    const float s = static_cast<float>(std::sin(st * M_PI / 180.0));
    auto between = [s](P a, P b) { return P{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)}; };
    icon(m + 8, between(right, left), 0.5f);
    icon(m + 7, between(top, right), 1 - 0.5f * s);
    icon(m + 6, between(left, top), 0.5f + 0.5f * s);
}

}  // namespace db
