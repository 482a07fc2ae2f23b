/*
 * Leads to the store page and then quits. The press handler only decides whether the link may open
 * now; the work sits in action, so that a direct press and a passed gate take the same path.
 */
#include "parents/rateusFiveStarsButton.h"

#include "ads/device_identity.h"
#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/obj_checker.h"

namespace db {

void rateusFiveStarsButton::on_create() {
    set_sprite("spr_btn_5star");
    frame_speed = 0;
    frame = static_cast<float>(rateus_frame(g(), false));
    depth = layer::rating_controls;
}

void rateusFiveStarsButton::on_press() {
    if (rateus_pressable(g()) && rateus_link_now(g(), *this)) action(a_open);
}

void rateusFiveStarsButton::action(int n) {
    static_assert(int{a_open} == int{obj_checker::a_passed});
    if (n != a_open) return;
    analytics_event(g(), "Pressed_5star_rating");
    disable_rate(g());
    snd(g(), "snd_click");
    // The package name is joined on at the press, and the quit follows only after the link has
    // been handed over.
    g().p.sys->open_url("market://details?id=" + TZ_get_pack(g()));
    g().p.sys->quit();
}

}  // namespace db
