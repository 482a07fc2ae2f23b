/*
 * Wiggles while the dialer has a character on its display, that is, while img is above -1. The
 * same test decides where a press leads, and without a dialer it is the list.
 */
#include "phone/obj_btn_call.h"

#include "core/util.h"
#include "phone/obj_dialer.h"

namespace db {

void obj_btn_call::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_call");
}

void obj_btn_call::on_update() {
    auto* d = g().first<obj_dialer>();
    if (d && d->img > -1) {
        step = wiggle_step(step);
        angle = wiggle_angle(step);
    } else {
        angle = 0;
    }
}

void obj_btn_call::action(int n) {
    if (n != a_press) return;
    auto* d = g().first<obj_dialer>();
    if (d && d->img > -1) {
        app().call_id = d->img;
        g().goto_room(Room::room_call);
    } else {
        g().goto_room(Room::room_list);
    }
}

}  // namespace db
