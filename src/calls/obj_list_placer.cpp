/*
 * Scrolls the contacts by one offset, dy, from which fix_dy derives the position of each row.
 * on_create makes the rows; a press starts a drag, on_update moves dy with the finger, and the end
 * of the drag turns the last finger positions into a fling. Without a drag, on_update runs the
 * fling and springs dy back between her and 0. Each change of dy is followed by place_rows, or the
 * rows would stay behind.
 */
#include "calls/obj_list_placer.h"

#include <algorithm>
#include <cmath>

#include "calls/obj_list_item.h"
#include "core/util.h"

namespace db {

namespace {
constexpr double kMaxSpeed = 75;
constexpr double kDecay = 0.9;
constexpr double kStopBelow = 2;
// How far each of the three outermost rows lags, outermost first.
constexpr double kLag[3] = {1.7, 0.7, 0.1};

// Far out the spring is quick, near the limit slow: 100 over gives a step of 30. The minimum of 1
// makes it arrive instead of creeping.
double spring_step(double overshoot) { return std::max(1.0, 3 * std::sqrt(overshoot)); }
}  // namespace

// Past an end, the three outermost rows move less than the rest, so gaps open between them. With
// dy = 90, rows 0, 1 and 2 are held back by 51, 21 and 3.
void fix_dy(obj_list_item& row, const obj_list_placer& list) {
    const int n = row.numb;
    const int last = static_cast<int>(list.g().app.phones.size()) - 1;
    double y = list.y + list.dy + n * list.h;
    if (list.dy > 0 && n < 3) y -= list.dy / 3 * kLag[n];
    if (list.dy < list.her && n > last - 3) y += (list.her - list.dy) / 3 * kLag[last - n];
    row.x = row.g().room_w() / 2;
    row.y = static_cast<float>(y);
}

void obj_list_placer::on_create() {
    obj_multitouchable::on_create();
    const float W = g().room_w();
    const auto& phones = app().phones;
    for (size_t n = 0; n < phones.size(); ++n) {
        auto* row = g().create<obj_list_item>(0, 0);
        row->numb = static_cast<int>(n);
        row->left = static_cast<int>(n % 2);
        row->w = 0.95f * W;
        // Integer division: rows 0 to 5 share frame 0, rows 6 to 11 frame 1.
        row->frame = static_cast<float>(n / 6);
        fix_dy(*row, *this);
    }
}

void obj_list_placer::place_rows() {
    g().each<obj_list_item>([&](obj_list_item& r) { fix_dy(r, *this); });
}

void obj_list_placer::on_update() {
    // Negative for a list taller than the screen: 20 rows of 150, a room height of 1000 and y =
    // 120 give -2100.
    her = -(static_cast<double>(app().phones.size()) * h - g().room_h() + y / 1.2);
    // Catches a lift that on_release_any did not report, so the list can't stay stuck to a finger
    // that is gone.
    if (drag && lifted_since(drag_by, drag_at_)) end_drag();
    if (drag) {
        const double fy = g().mdy(drag_by);
        sp1 = sp2;
        sp2 = sp3;
        sp3 = sp4;
        sp4 = fy;
        dy = std::clamp(fy - st_y, her - stretch, stretch);
        place_rows();
        return;
    }
    if (spee != 0) {
        spee = std::clamp(spee, -kMaxSpeed, kMaxSpeed);
        dy += spee;
        if (dy > stretch) {
            dy = stretch;
            spee = 0;
        }
        if (dy < her - stretch) {
            dy = her - stretch;
            spee = 0;
        }
        place_rows();
        // A fling at 10 moves 10, 9, 8.1 and so on, and stops after 16 moves, when the speed falls
        // below 2.
        spee *= kDecay;
        if (std::fabs(spee) < kStopBelow) spee = 0;
    } else if (dy > 0) {
        dy = std::max(0.0, dy - spring_step(dy));
        place_rows();
    }
    // The bottom spring works even while a fling runs.
    if (dy < her) {
        dy = std::min(her, dy + spring_step(her - dy));
        place_rows();
    }
}

void obj_list_placer::on_press_any() {
    const int f = gpress_by;
    // The scroller stands at row 0's centre; the list's area begins at that row's top edge.
    const float top = y - db::sprite(g(), "spr_list_row").h / 2;
    if (drag || g().mdy(f) <= top) return;
    drag = 1;
    // Keeps the distance between finger and offset, so the list doesn't jump when grabbed while
    // scrolled.
    st_y = g().mdy(f) - dy;
    drag_by = f;
    drag_at_ = g().frame_no();
}

void obj_list_placer::on_release_any() {
    if (!drag || gpress_by != drag_by) return;
    end_drag();
}

void obj_list_placer::end_drag() {
    drag = 0;
    drag_by = -1;
    // Zero marks a slot not yet filled, and then spee stays as it was. Positions 400, 410, 425,
    // 445 give (445 - 400) / 3 = 15 per frame.
    if (sp1 != 0 && sp2 != 0 && sp3 != 0 && sp4 != 0) {
        spee = (sp4 - sp1) / 3;
        sp1 = sp2 = sp3 = sp4 = 0;
    }
}

}  // namespace db
