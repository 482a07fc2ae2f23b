/*
 * Ends the app without a letter: a press that rateus_pressable lets through clicks, calls
 * disable_rate and quits last.
 */
#include "parents/rateusCommentNotNow.h"

#include "core/util.h"
#include "parents/check_rate.h"

namespace db {

void rateusCommentNotNow::on_create() {
    set_sprite("spr_btn_notnow");
    frame_speed = 0;
    frame = static_cast<float>(rateus_frame(g(), false));
    depth = layer::rating_controls;
}

void rateusCommentNotNow::on_press() {
    if (!rateus_pressable(g())) return;
    snd(g(), "snd_click");
    disable_rate(g());
    g().p.sys->quit();
}

}  // namespace db
