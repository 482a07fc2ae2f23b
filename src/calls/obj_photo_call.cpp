#include "calls/obj_photo_call.h"

#include "calls/obj_pick.h"
#include "core/util.h"

namespace db {

void obj_photo_call::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_photo");
    frame = static_cast<float>(app().call_id);
    // Its height follows from the screen's width.
    x = g().room_w() / 2;
    y = g().room_w() / 2 + 205;
}

void obj_photo_call::on_press() {
    if (auto* pick = g().first<obj_pick>()) pick->action(obj_pick::a_answer);
}

}  // namespace db
