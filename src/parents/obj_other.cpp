#include "parents/obj_other.h"

#include "core/texts.h"
#include "core/util.h"

namespace db {

// By the device's language, like every text for grown-ups: a parent who chose Russian
// voices for the child still reads the corner in the device's language.
int loc_ind(Game& g) { return device_ru(g) ? 1 : 0; }

void obj_other::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_other");
    frame = static_cast<float>(loc_ind(g()));
}

void obj_other::on_release() {
    snd(g(), "snd_click");
    analytics_event(g(), "Pressed_other_games");
    g().p.sys->open_url(g().settings.other_apps_url);
}

}  // namespace db
