/*
 * Builds the comment window in the middle of the room, over a dimmed screen, with its cross and
 * two buttons. The controls are separate elements, kept by serial and destroyed together with the
 * window.
 */
#include "parents/rateusCommentWindow.h"

#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/rateusCommentNotNow.h"
#include "parents/rateusCommentSendLetter.h"
#include "parents/rateusCross.h"

namespace db {

void rateusCommentWindow::on_create() {
    Game& gm = g();
    set_sprite("spr_comment_window");
    frame_speed = 0;
    depth = layer::rating;
    x = gm.room_w() / 2;
    y = gm.room_h() / 2;
    frame = static_cast<float>(rateus_frame(gm, true));
    float l = x, t = y, r = x, b = y;
    // The controls are placed from the picture's edges, so the sprite and the centre must be set
    // before this.
    bbox(l, t, r, b);
    controls = {gm.create<rateusCross>(r - 55, t + 50)->serial,
                gm.create<rateusCommentSendLetter>(x, b - 207)->serial,
                gm.create<rateusCommentNotNow>(x, b - 107)->serial};
}

void rateusCommentWindow::on_destroy() {
    for (int s : controls) g().destroy(g().by_serial(s));
    controls.clear();
}

// Like the rating window: nothing outlives the screen suspended.
void rateusCommentWindow::on_screen_leave() { g().resume_all(); }

void rateusCommentWindow::draw() const {
    draw_rect(g(), kDim);
    draw_me_big(*this);
}

}  // namespace db
