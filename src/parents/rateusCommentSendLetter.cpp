/*
 * Leads to a mail to support and then quits. A press runs action at once only if both checks
 * agree; otherwise action can still be fired later with a_open.
 */
#include "parents/rateusCommentSendLetter.h"

#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/obj_checker.h"

namespace db {

void rateusCommentSendLetter::on_create() {
    set_sprite("spr_btn_send");
    frame_speed = 0;
    frame = static_cast<float>(rateus_frame(g(), false));
    depth = layer::rating_controls;
}

void rateusCommentSendLetter::on_press() {
    if (rateus_pressable(g()) && rateus_link_now(g(), *this)) action(a_open);
}

void rateusCommentSendLetter::action(int n) {
    // The gate answers with its own constant, so the two must stay equal or a right answer would
    // be dropped below.
    static_assert(int{a_open} == int{obj_checker::a_passed});
    if (n != a_open) return;
    analytics_event(g(), "Pressed_send_letter");
    snd(g(), "snd_click");
    disable_rate(g());
    g().p.sys->open_url("mailto:" + g().settings.support_mail);
    g().p.sys->quit();
}

}  // namespace db
