/*
 * Blocks the screen with an addition question until one of its four squares is pressed, and runs
 * the requester's action if the answer was right. check_adult() switches off the touches of the
 * existing multitouch elements and then makes the gate, which remembers who asked. A press goes
 * through on_press() to answered(), which switches touches back on and removes the gate, right or
 * wrong.
 */
#include "parents/obj_checker.h"

#include <algorithm>

#include "core/font.h"
#include "core/util.h"
#include "parents/obj_checker_pad.h"

namespace db {

namespace {
void set_touches(Game& g, int on) {
    for (Element* e : g.snapshot())
        if (auto* m = dynamic_cast<obj_multitouchable*>(e)) m->mt_enabled = on;
}
}  // namespace

void check_adult(Game& g, Element& requester) {
    auto* button = dynamic_cast<obj_btn_dummy*>(&requester);
    if (button) button->down = 0;
    // Two fingers on the button in one pass would stack a second gate on the first.
    if (g.exists<obj_checker>()) return;
    // Done before the gate exists: a sweep made after it would switch off the gate's own touches
    // too.
    set_touches(g, 0);
    obj_checker* gate = g.settings.kids_store ? g.create<obj_checker_pad>(0, 0)
                                              : g.create<obj_checker>(0, 0);
    gate->ist = requester.serial;
}

// 0..2c holds too few wrong answers for the sums 0 and 1; they share the pool of the sum 2.
int obj_checker::pool_max(int c) { return std::max(2 * c, 4); }

void obj_checker::make_question(int a_, int b_) {
    a = a_;
    b = b_;
    c = a + b;
    d = {c};
    // Repeats are thrown away and drawn again. The loop can end because the pool has at least five
    // values: for c = 1 it is 0..4, which leaves four wrong ones for three places.
    while (d.size() < 4) {
        int v = g().irandom(pool_max(c));
        if (std::find(d.begin(), d.end(), v) == d.end()) d.push_back(v);
    }
    // The right answer went in first, so without this shuffle it would stay in square 0.
    for (int i = 3; i > 0; --i) std::swap(d[i], d[g().irandom(i)]);
}

void obj_checker::new_question() {
    g().randomize();
    const int a0 = g().irandom(20);
    const int b0 = g().irandom(20);
    make_question(a0, b0);
}

std::string obj_checker::question() const {
    return std::to_string(a) + "+" + std::to_string(b) + "= ?";
}

void obj_checker::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_checker");
    depth = layer::gate;
    new_question();
    x = (g().room_w() - drawn_w()) / 2;
    y = (g().room_h() - drawn_h()) / 2;
    but.clear();
    // Each corner lies 30 up and left of the point where draw() centres the number, so the two
    // sets of offsets must change together.
    for (int i = 0; i < 4; ++i) but.push_back({x + 47 + 69 * i - 30, y + 140 - 30});
}

void obj_checker::on_press() {
    const float px = g().mdx(0), py = g().mdy(0);
    for (int i = 0; i < 4; ++i) {
        const float l = but[i][0], t = but[i][1];
        if (!(l < px && px < l + bw && t < py && py < t + bw)) continue;
        answered(d[i] == c);
        return;
    }
}

void obj_checker::answered(bool right) {
    set_touches(g(), 1);
    if (right) {
        sd(g(), "parents check passed");
        analytics_event(g(), "Passed parents check");
        // The requester may be gone by now, hence the lookup by serial and the test.
        if (Element* r = g().by_serial(ist)) r->action(a_passed);
    }
    g().destroy(this);
}

void obj_checker::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    draw_rect(gm, kDim);
    draw_me_big(*this);
    const Font f0{};
    const std::string q = question();
    const float pw = drawn_w();
    const float tw = font_text_width(f0, q, gfx);
    const float k = tw > 0.8f * pw ? 0.8f * pw / tw : 1.0f;
    font_draw(f0, gfx, q, {{x + pw / 2, y + 55}, {k, k}}, HAlign::center, VAlign::middle,
              {c_black});
    for (int i = 0; i < 4; ++i)
        font_draw(f0, gfx, std::to_string(d[i]), {{x + 47 + 69 * i, y + 140}, {0.5f, 0.5f}},
                  HAlign::center, VAlign::middle, {c_black});
}

}  // namespace db
