#include "parents/rateusFiveStarsButton.h"

#include "ads/device_identity.h"
#include "core/util.h"
#include "parents/check_rate.h"

namespace db {

void rateusFiveStarsButton::on_create() {
    set_sprite("spr_btn_5star");
    frame_speed = 0;
    frame = static_cast<float>(rateus_frame(g(), false));
    depth = 6001;
}

void rateusFiveStarsButton::on_press() {
    if (rateus_pressable(g()) && rateus_link_now(g(), *this)) action(0);
}

void rateusFiveStarsButton::action(int n) {
    if (n != 0) return;
    analytics_event(g(), "Pressed_5star_rating");
    disable_rate(g());
    snd(g(), "snd_click");
    g().p.sys->open_url("market://details?id=" + TZ_get_pack(g()));
    g().p.sys->quit();
}

}  // namespace db
