/*
 * Turns a press and a nearly still release of one finger into a call: the row puts its numb in
 * app().call_id and opens the call room. Drawing uses the same numb for face and number, and left
 * mirrors the two.
 */
#include "calls/obj_list_item.h"

#include <cmath>

#include "core/font.h"
#include "core/util.h"

namespace db {

void obj_list_item::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_list_row");
}

void obj_list_item::on_press() {
    const int f = press_by;
    down = 1;
    st_y = g().mdy(f);
    down_by = f;
    // A press on the back button belongs to it, even where it covers a row.
    if (auto* back = g().first<obj_back>())
        if (back->contains(g().mdx(f), g().mdy(f))) down = 0;
}

void obj_list_item::on_release() {
    const int f = press_by;
    if (!down || f != down_by) return;
    down = 0;
    // Vertical travel tells a tap from a drag of the list: pressed at 400, a release at 409 calls
    // and one at 410 does not.
    if (std::fabs(g().mdy(f) - st_y) < 10) {
        app().call_id = numb;
        g().goto_room(Room::room_call);
    }
}

// The release of another finger drops the pending tap too. The tap's own on_release must come
// earlier, or it would find down already cleared.
void obj_list_item::on_release_any() { down = 0; }

void obj_list_item::draw() const {
    Game& gm = g();
    if (sprite) gm.p.gfx->draw_sprite(*sprite, frame_index(), {{x, y}, {xscale, yscale}}, {});
    const float face_x = left ? x - w / 5 : x + w / 5;
    draw_sprite_mode(gm, db::sprite(gm, "spr_small_face"), numb, {{face_x, y}, {0.8f, 0.8f}}, {});
    const auto& phones = app().phones;
    // A row without an entry in phones still shows its face, just no number.
    if (numb < 0 || numb >= static_cast<int>(phones.size())) return;
    const std::string text = std::to_string(phones[numb]);
    const float ty = y + kvo(gm, 25);
    if (left)
        font_draw(app().font2, *gm.p.gfx, text, {{x + w / 3.6f, ty}, {0.5f, 0.5f}}, HAlign::right,
                  VAlign::bottom, {});
    else
        font_draw(app().font2, *gm.p.gfx, text, {{x - w / 3.6f, ty}, {0.5f, 0.5f}}, HAlign::left,
                  VAlign::bottom, {});
}

}  // namespace db
