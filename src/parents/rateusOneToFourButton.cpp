/*
 * Swaps the rating window for the comment window: a press that is let through reports itself,
 * clicks, destroys the one and creates the other, without ending the app.
 */
#include "parents/rateusOneToFourButton.h"

#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/rateusCommentWindow.h"
#include "parents/rateusWindow.h"

namespace db {

void rateusOneToFourButton::on_create() {
    set_sprite("spr_btn_1to4");
    frame_speed = 0;
    frame = static_cast<float>(rateus_frame(g(), false));
    depth = layer::rating_controls;
}

void rateusOneToFourButton::on_press() {
    if (!rateus_pressable(g())) return;
    // Taken before the destroy, so the creation after it needs nothing from this button.
    Game& gm = g();
    analytics_event(gm, "Pressed_1_4star_rating");
    snd(gm, "snd_click");
    if (auto* w = gm.first<rateusWindow>()) gm.destroy(w);  // with its controls, this one too
    gm.create<rateusCommentWindow>(gm.room_w() / 2, gm.room_h() / 2);
}

}  // namespace db
