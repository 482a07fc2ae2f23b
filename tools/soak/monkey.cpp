/*
 * Turns a seeded random stream into input for the simulated app, one frame at a time. A step first
 * ages the fingers already down (lift, fling or drag) and then makes one draw that starts at most
 * one kind of new event. The finger slots carry over between frames, and their deadlines are in
 * the game's own frame numbers, so the slots must be cleared when the app is started again.
 */
#include "soak/monkey.h"

#include <iterator>
#include <string>

#include "app/sim_world.h"

namespace dbs {

namespace {
// Where a toddler's fingers land most: the keys, the call and mode keys, the drawer, the
// slider, the middle of the screen.
const float kSpots[][2] = {{96, 435},  {288, 435}, {480, 435}, {96, 545},  {288, 545},
                           {480, 545}, {96, 655},  {288, 655}, {480, 655}, {96, 765},
                           {288, 765}, {480, 765}, {288, 905}, {470, 905}, {11, 404},
                           {-69, 509}, {-69, 662}, {288, 860}, {40, 960},  {288, 512}};

const char* const kPushes[] = {
    R"({"sid": 12})", R"({"sid": "7", "x": [1, 2]})", "{not json", "", R"({"other": 1})",
    R"({"sid": {"deep": [[[]]]}})", "[1, 2, 3]", R"({"sid": null})"};
}  // namespace

void Monkey::spot(float& x, float& y) {
    if (pick(3) == 0) {
        x = coord(-80, 656);
        y = coord(-80, 1104);
    } else {
        const auto& s = kSpots[pick(static_cast<int>(std::size(kSpots)))];
        x = s[0] + coord(-30, 30);
        y = s[1] + coord(-30, 30);
    }
}

// The caller must have checked that slot f is free. With hold 1 the finger goes up at the first
// step after the frame number has moved on by one.
void Monkey::finger_down(db::SimWorld& w, int f, int hold, bool fling) {
    Held& h = held_[f];
    spot(h.x, h.y);
    w.input->down(f, h.x, h.y);
    h.until = w.game->frame_no() + hold;
    h.vx = fling ? coord(-90, 90) : 0;
    h.vy = fling ? coord(-90, 90) : 0;
}

void Monkey::step(db::SimWorld& w) {
    const int now = w.game->frame_no();
    for (int f = 0; f < 5; ++f) {
        Held& h = held_[f];
        if (h.until < 0) continue;
        if (now >= h.until) {
            w.input->up(f, h.x, h.y);
            h.until = -1;
        } else if (h.vx != 0 || h.vy != 0) {
            h.x += h.vx;
            h.y += h.vy;
            // A fling held 5 frames moves on four steps and lifts on the fifth, up to 360 each
            // way; nothing clamps it to the screen.
            w.input->move(f, h.x, h.y);
        } else if (pick(4) == 0) {  // a drag
            spot(h.x, h.y);
            w.input->move(f, h.x, h.y);
        }
    }
    // The bounds below are cumulative out of 1000: 0..89 is a press, 90..99 a fling, and 139 and
    // up does nothing.
    const int r = pick(1000);
    if (r < 90) {
        const int f = pick(5);
        if (held_[f].until < 0) finger_down(w, f, 1 + (pick(8) == 0 ? pick(90) : pick(3)), false);
    } else if (r < 100) {  // a fling
        const int f = pick(5);
        if (held_[f].until < 0) finger_down(w, f, 2 + pick(4), true);
    } else if (r < 120) {  // a hand on the keypad
        const int n = 2 + pick(4);
        for (int f = 0; f < n; ++f)
            if (held_[f].until < 0) finger_down(w, f, 1 + pick(20), false);
    } else if (r < 124) {  // rarer than a press: two within 3 s on the phone end the app
        w.input->back();
    } else if (hands_only) {
        // Order matters: events a child may cause are tested above this branch, all others below
        // it.
        return;
    } else if (r < 126) {
        w.input->space();
    } else if (r < 128) {
        w.input->pause();
    } else if (r < 133) {
        network = !network;
        w.sys->set_network(network);
    } else if (r < 136) {
        w.game->goto_room(static_cast<db::Room>(1 + pick(db::kRooms)));
    } else if (r < 137) {
        db::PushReport p;
        const int k = pick(4);
        p.kind = k == 0 ? "register" : "remote";
        if (k == 3) p.status = 0, p.error = "no service";
        p.token = "tok" + std::to_string(pick(100));
        p.data = kPushes[pick(static_cast<int>(std::size(kPushes)))];
        w.push->add(p);
    } else if (r < 139) {
        w.rec->next_length(coord(0, 12));
    }
}

void Monkey::hands_off(db::SimWorld& w) {
    for (int f = 0; f < 5; ++f)
        if (held_[f].until >= 0) {
            w.input->up(f, held_[f].x, held_[f].y);
            held_[f].until = -1;
        }
}

void Monkey::forget_fingers() {
    // No up events are sent, because the new app never saw these fingers go down.
    for (auto& h : held_) h = Held{};
}

}  // namespace dbs
