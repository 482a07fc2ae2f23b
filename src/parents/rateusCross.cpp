#include "parents/rateusCross.h"

#include "core/util.h"
#include "parents/check_rate.h"

namespace db {

void rateusCross::on_create() {
    set_sprite("spr_cross");
    frame_speed = 0;
    depth = layer::rating_controls;
}

// Leaves the counter as it is, so the dialog comes again on the third exit after.
void rateusCross::on_press() {
    if (!rateus_pressable(g())) return;
    snd(g(), "snd_click");
    g().p.sys->quit();
}

void rateusCross::on_back() { event(*this, Handler::press); }

}  // namespace db
