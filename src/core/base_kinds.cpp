/*
 * Sends finger presses and releases to the touchable elements and supplies the buttons, background
 * and covers that screens share. At the start of a frame the dispatcher copies the finger edges,
 * then calls the handlers of each enabled element, the ones on the element before the anywhere
 * ones. Hold buttons depend on that order, and count their hold later, in on_end_update. The
 * background refits the shared view when it is created, on entering a screen and on request.
 */
#include "core/base_kinds.h"

#include <cmath>

#include "core/util.h"

namespace db {

// ---- touch dispatcher -------------------------------------------------------------------

void obj_multy::on_create() { depth = layer::dispatcher; }

void obj_multy::on_begin_frame() {
    Game& gm = g();
    for (int f = 0; f < 5; ++f) {
        cp[f] = gm.in.f[f].pressed;
        cr[f] = gm.in.f[f].released;
    }
    // Handlers may remove or disable elements during the loop below, so it walks a fixed list and
    // tests alive, active and mt_enabled as it reaches each one. Removed elements are freed after
    // the frame, which keeps these pointers valid.
    std::vector<obj_multitouchable*> snap;
    for (Element* e : gm.snapshot())
        if (e->touchable())
            if (auto* m = dynamic_cast<obj_multitouchable*>(e)) snap.push_back(m);
    std::vector<size_t> covers;  // positions in snap of the elements that keep their presses
    for (size_t i = 0; i < snap.size(); ++i)
        if (snap[i]->covers_touches()) covers.push_back(i);
    // Whether an element drawn above the one at position i keeps this point's touches.
    auto covered = [&](size_t i, float px, float py) {
        const obj_multitouchable* m = snap[i];
        for (size_t c : covers) {
            const obj_multitouchable* o = snap[c];
            if (c == i || !o->alive || !o->active || !o->mt_enabled || !o->covers_touches())
                continue;
            // At equal depth the later position in the snapshot counts as above: of two at depth
            // 5, position 3 covers position 1.
            const bool above = o->depth > m->depth || (o->depth == m->depth && c > i);
            if (above && o->keeps_touch_at(px, py)) return true;
        }
        return false;
    };
    for (size_t i = 0; i < snap.size(); ++i) {
        obj_multitouchable* m = snap[i];
        if (!m->alive || !m->active || !m->mt_enabled) continue;
        for (int f = 0; f < 5 && m->alive; ++f) {
            const float fx = gm.mdx(f), fy = gm.mdy(f);
            const bool on = (cp[f] || cr[f]) && m->contains(fx, fy) && !covered(i, fx, fy);
            if (cp[f]) {
                if (on) {
                    m->press_by = f;
                    m->on_press();
                    m->press_by = -1;
                    if (!m->alive) break;
                }
                m->gpress_by = f;
                m->on_press_any();
                m->gpress_by = -1;
                if (!m->alive) break;
            }
            // The press goes out first, so a tap that starts and ends within one frame still gives
            // both in order.
            if (cr[f]) {
                if (on) {
                    m->press_by = f;
                    m->on_release();
                    m->press_by = -1;
                    if (!m->alive) break;
                }
                m->gpress_by = f;
                m->on_release_any();
                m->gpress_by = -1;
            }
        }
    }
    gm.clear_primary();
}

void obj_multy::fields(json& out) const {
    out["cp"] = std::vector<bool>(cp, cp + 5);
    out["cr"] = std::vector<bool>(cr, cr + 5);
}

bool obj_multitouchable::lifted_since(int f, int since) const {
    const Finger& fi = g().in.f[Game::finger(f)];
    // The press that started the hold still has its flag set in frame since itself, hence the
    // frame comparison.
    return !fi.down || (fi.pressed && g().frame_no() != since);
}

void obj_multitouchable::multitouch_init() {
    press_by = -1;
    gpress_by = -1;
    mt_enabled = 1;
    drag = 0;
}

// ---- button bases ------------------------------------------------------------------------

void obj_btn_dummy::on_create() {
    multitouch_init();
    down = 0;
    tim = 0;
    timeout = 1;
    ang = 0;
    step = 0;
}

void obj_btn_dummy::on_press() {
    down = 1;
    hold_by_ = finger();
    hold_at_ = g().frame_no();
}

void obj_btn_dummy::on_release() {
    // A release without an earlier press here finds down at 0 and does nothing. The lift of any
    // finger, wherever it is, then clears down in on_release_any, which ends a hold too.
    if (down) {
        down = 0;
        action(a_tap);
    }
}

void obj_btn_dummy::on_release_any() {
    down = 0;
    xscale = yscale = 1;
}

void obj_btn_dummy::on_end_update() {
    // No long press under the gate, nor from a finger whose release never came here.
    if (down && (!mt_enabled || lifted_since(hold_by_, hold_at_))) {
        down = 0;
        xscale = yscale = 1;
    }
    if (!down) {
        tim = 0;
        return;
    }
    ++tim;
    // With timeout 1 the scale is 1.25 after R / 2 frames; it returns to 1 when the hold fires.
    if (grows_while_held()) xscale = yscale = static_cast<float>(1 + 0.5 * tim / (timeout * R));
    if (tim >= R * timeout) {
        down = 0;
        tim = 0;
        xscale = yscale = 1;
        action(a_hold);
    }
}

// down stays 0 here, so the inherited release and hold code starts no action.
void obj_btn_dummy2::on_press() { action(a_press); }

// ---- back button ---------------------------------------------------------------------------

void obj_back::on_create() {
    multitouch_init();
    set_sprite("spr_back");
    // Needs the sprite set above: drawn_w and drawn_h are 0 without one.
    x = drawn_w() / 2 + 10;
    y = g().room_h() - drawn_h() / 2 - 10;
    depth = layer::back_button;
}

void obj_back::on_press() { g().goto_room(to == Room{} ? Room::room_main : to); }

void obj_back::on_back() { event(*this, Handler::press); }

// ---- background and view fitting --------------------------------------------------------

View fit_view(float layout_w, float layout_h, int w, int h) {
    // The width follows the display's shape but never falls below the minimum ratio, which also
    // stands in when h is 0. A 576 by 1024 layout on a 1200 by 1600 display has k 0.75, width 768
    // and left -96, so the extra width is split between both sides.
    double k = h > 0 ? static_cast<double>(w) / h : 0.5615234375;
    if (k < 0.5615234375) k = 0.5615234375;
    View v;
    v.h = layout_h;
    v.w = static_cast<float>(std::ceil(layout_h * k));
    v.top = 0;
    v.left = static_cast<float>(std::floor((layout_w - v.w) / 2));
    return v;
}

void obj_bg::on_create() {
    set_sprite("spr_bg");
    x = g().room_w() / 2;
    y = g().room_h() / 2;
    depth = layer::background;
    frame = g().room_def().bg_frame;
    action(a_fit_view);
}

void obj_bg::on_screen_enter() {
    frame = g().room_def().bg_frame;
    action(a_fit_view);
}

void obj_bg::action(int n) {
    if (n != a_fit_view) return;
    DisplayInfo d = g().p.sys->display();
    const bool window = g().p.sys->caps().own_window;
    g().view = fit_view(g().room_w(), g().room_h(), window ? d.window_w : d.w,
                        window ? d.window_h : d.h);
    sd(g(), "view left=" + to_text(g().view.left) + " top=" + to_text(g().view.top));
}

// Frame 2 is the call background's sky, which runs on past its sides.
void obj_bg::draw() const { draw_across_view(*this, frame_index() == 1 ? 2 : frame_index()); }

// ---- covers ------------------------------------------------------------------------------

void obj_cover::on_create() {
    set_sprite("spr_cover");
    x = 0;
    y = 0;
    depth = layer::covers;
}

void obj_cover2::on_create() {
    set_sprite("spr_cover2");
    x = 0;
    y = g().room_h();
    depth = layer::covers;
}

void obj_cover::draw() const { draw_across_view(*this, frame_index()); }

void obj_cover2::draw() const { draw_across_view(*this, frame_index()); }

void place_frame(Game& g, bool with_back) {
    g.create<obj_multy>(0, 0);
    g.create<obj_bg>(0, 0);
    if (with_back) g.create<obj_back>(0, 0);
}

}  // namespace db
