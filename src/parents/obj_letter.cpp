#include "parents/obj_letter.h"

#include "core/util.h"
#include "parents/obj_other.h"

namespace db {

void obj_letter::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_letter");
    frame_speed = 0;
    frame = static_cast<float>(loc_ind(g()));
}

void obj_letter::on_press() {
    analytics_event(g(), "Pressed_send_letter");
    snd(g(), "snd_click");
    g().p.sys->open_url("mailto:" + g().settings.support_mail);
}

}  // namespace db
