#include "parents/obj_panel.h"

#include <cmath>

#include "core/util.h"
#include "parents/obj_ch_lang.h"
#include "parents/obj_pk.h"

namespace db {

float obj_panel::out_x() const { return sprite ? sprite->xo * xscale : 0; }

void obj_panel::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_panel");
    depth = layer::parents_drawer;
    x = g().view.left;
    y = (1.2f * g().room_h() - drawn_h()) / 2;
    down = 0;
    down_by = 0;
    free = 1;
    goout = 0;
    dow = 0;
    s_y = -1000;
    // Both buttons start left of the drawer's x: hidden while it is shut.
    const float bx = x - db::sprite(g(), "spr_pk").w - 25;
    g().create<obj_pk>(bx, y + 105);
    g().create<obj_ch_lang>(bx, y + 130 + 128);
}

void obj_panel::on_app_start() {
    // Shown open for a moment at start, so the child and the grown-up see it is there.
    x = g().view.left + 163;
    free = 0;
    set_timer(t_free, 2 * R);
}

void obj_panel::on_press() {
    if (x != g().view.left) return;
    dow = 1;
    s_y = g().mdx(0);
}

namespace {
// Handlers that come from the primary pointer (while an overlay held the dispatcher) carry
// no finger number: that pointer is finger 0.
int finger_of(int gpress_by) { return gpress_by < 0 ? 0 : gpress_by; }
}  // namespace

bool obj_panel::keeps_touch_at(float px, float py) const {
    return px < drag_edge() || contains(px, py);
}

float obj_panel::drag_edge() const { return x + 30; }

void obj_panel::on_press_any() {
    const int f = finger_of(gpress_by);
    if (g().mdx(f) < drag_edge() && !down) {
        down = 1;
        down_by = f;
        down_at_ = g().frame_no();
        free = 1;
    }
}

void obj_panel::on_release() {
    if (dow) {
        if (std::fabs(g().mdx(0) - s_y) < 20) {
            goout = 1;
            free = 0;
            set_timer(t_free, 45);
        }
        s_y = -1000;
    }
    dow = 0;
}

void obj_panel::on_release_any() {
    if (finger_of(gpress_by) != down_by) return;
    end_drag();
}

void obj_panel::end_drag() {
    down = 0;
    const float L = g().view.left;
    if (x > 0.75f * drawn_w() + L) {
        x = L + 163;
        free = 0;
        set_timer(t_free, 30);
    }
}

void obj_panel::on_timer(int n) {
    if (n == t_free) free = 1;
}

// It keeps its place by the view's left edge: shut stays shut, out stays as far out.
void obj_panel::on_resize(const View& before) { x += g().view.left - before.left; }

void obj_panel::on_update() {
    const float L = g().view.left;
    if (down && lifted_since(down_by, down_at_)) end_drag();
    if (down) {
        x = g().mdx(down_by);
        float l, t, r, b;
        if (bbox(l, t, r, b) && l > L) x = L + out_x();  // never further out than fully out
    } else if (goout) {
        if (x < L + out_x()) x += 20;
        if (x >= L + out_x()) {
            x = L + out_x();
            goout = 0;
        }
    } else if (x > L && free) {
        x = L + (x - L) * 0.7f;
        if (x < L + 3) x = L;
    }
}

}  // namespace db
