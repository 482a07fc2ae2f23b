#include "parents/rateusWindow.h"

#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/rateusCross.h"
#include "parents/rateusFiveStarsButton.h"
#include "parents/rateusOneToFourButton.h"

namespace db {

void rateusWindow::on_create() {
    Game& gm = g();
    set_sprite("spr_rate_window");
    frame_speed = 0;
    depth = layer::rating;
    x = gm.room_w() / 2;
    y = gm.room_h() / 2;
    frame = static_cast<float>(rateus_frame(gm, true));
    // Nothing resumes them: every way out of the dialog ends the app.
    gm.suspend_all_but(this);
    float l = x, t = y, r = x, b = y;
    bbox(l, t, r, b);
    controls = {gm.create<rateusFiveStarsButton>(x, b - 207)->serial,
                gm.create<rateusOneToFourButton>(x, b - 107)->serial,
                gm.create<rateusCross>(r - 55, t + 50)->serial};
}

void rateusWindow::on_destroy() {
    for (int s : controls) g().destroy(g().by_serial(s));
    controls.clear();
}

// Only a screen asked for in the frame the dialog opened (a key pressed with the back key)
// takes it away; the elements that outlive the screen must not stay suspended for good.
void rateusWindow::on_screen_leave() { g().resume_all(); }

void rateusWindow::draw() const {
    draw_rect(g(), kDim);
    draw_me_big(*this);
}

}  // namespace db
