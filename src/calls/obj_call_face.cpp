/*
 * Shows the character chosen by app().call_id as a big face with its entry of app().phones centred
 * under it, leaving the number out when the id is outside that list.
 */
#include "calls/obj_call_face.h"

#include "core/font.h"
#include "core/util.h"

namespace db {

void obj_call_face::on_create() {
    set_sprite("spr_big_face");
    frame = static_cast<float>(app().call_id);
}

void obj_call_face::draw() const {
    draw_me_big(*this);
    const auto& phones = app().phones;
    const int id = app().call_id;
    if (id < 0 || id >= static_cast<int>(phones.size())) return;
    font_draw(app().font, *g().p.gfx, std::to_string(phones[id]),
              {{x, y + drawn_h() / 2 + 30}, {0.8f, 0.8f}}, HAlign::center, VAlign::top, {});
}

}  // namespace db
