#include "parents/obj_pk.h"

#include "core/util.h"
#include "parents/obj_checker.h"
#include "parents/obj_panel.h"

namespace db {

void obj_pk::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_pk");
    depth = layer::parents_button;
}

void obj_pk::on_update() {
    if (auto* p = g().first<obj_panel>()) x = p->x - drawn_w() / 2 - 20;
}

void obj_pk::on_resize(const View& before) { x += g().view.left - before.left; }

void obj_pk::on_press() {
    // The drawer's press anywhere has just started a drag with this finger: end it.
    if (auto* p = g().first<obj_panel>()) p->down = 0;
    check_adult(g(), *this);
}

void obj_pk::action(int n) {
    if (n != obj_checker::a_passed) return;
    analytics_event(g(), "Entered_PC");
    g().goto_room(Room::room_pk);
}

}  // namespace db
