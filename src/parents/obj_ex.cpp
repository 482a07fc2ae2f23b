/*
 * Turns a first back key into a prompt, and a second one, pressed before the timer clears the
 * prompt, into quitting, unless check_rate() returns something other than 0.
 */
#include "parents/obj_ex.h"

#include <algorithm>

#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/obj_other.h"

namespace db {

void obj_ex::on_create() {
    set_sprite("spr_exit");
    frame = static_cast<float>(loc_ind(g()));  // its words in the device's language
    depth = layer::exit_prompt;
    x = g().room_w() / 2;
    y = g().room_h() / 2;
    exitable = 0;
}

void obj_ex::on_back() {
    if (!exitable) {
        exitable = 1;
        set_timer(t_prompt, 3 * R);
        return;
    }
    if (check_rate(g()) == 0) g().p.sys->quit();
}

void obj_ex::on_timer(int n) {
    if (n == t_prompt) exitable = 0;
}

void obj_ex::draw() const {
    if (!exitable) return;
    // Seconds since the prompt came up; the dimming grows with them and stops at 0.3.
    const float s = 3.0f - static_cast<float>(timer_left(t_prompt)) / R;
    draw_rect(g(), std::min(s, 0.3f));
    draw_me_big(*this);
}

}  // namespace db
