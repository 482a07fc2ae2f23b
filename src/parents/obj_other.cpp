#include "parents/obj_other.h"

#include "core/util.h"

namespace db {

int loc_ind(Game& g) { return g.app.current_mod == "ru" ? 1 : 0; }

void obj_other::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_other");
    frame_speed = 0;
    frame = static_cast<float>(loc_ind(g()));
}

void obj_other::on_release() {
    snd(g(), "snd_click");
    g().p.sys->analytics("Pressed_other_games");
    g().p.sys->open_url(g().settings.other_apps_url);
}

}  // namespace db
