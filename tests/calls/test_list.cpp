// The contacts list: drag, fling speed and decay, overscroll with the lagging end rows,
// spring back, row taps, the back button over a row.
#include <cmath>

#include "calls/calls_fixture.h"
#include "calls/obj_list_item.h"
#include "calls/obj_list_placer.h"
#include "core/base_kinds.h"
#include "core/util.h"

using namespace db;
using callst::CallsTest;

namespace {

constexpr float kTop = 180;  // row 0's place at dy 0

struct List : CallsTest {
    obj_list_placer& list() { return *first<obj_list_placer>(); }
    obj_list_item& row(int n) {
        obj_list_item* r = nullptr;
        g().each<obj_list_item>([&](obj_list_item& i) {
            if (i.numb == n) r = &i;
        });
        return *r;
    }
    // Finger 0 presses at y, moves by step for n frames, then holds still for hold frames;
    // the finger stays down.
    void drag(float y, float step, int n, int hold = 0, float x = 288) {
        a->down(0, x, y);
        a->frames(1);
        for (int i = 1; i <= n; ++i) {
            a->move(0, x, y + i * step);
            a->frames(1);
        }
        a->frames(hold);
    }
    void release() {
        a->up(0);
        a->frames(1);
    }
    double dy() { return list().dy; }
};

}  // namespace

TEST_F(List, RowsFollowThePhoneBookAndAlternateSides) {
    open(Room::room_list);
    a->frames(1);
    EXPECT_EQ(g().count<obj_list_item>(), 18);
    for (int n = 0; n < 18; ++n) {
        EXPECT_FLOAT_EQ(row(n).y, kTop + 150 * n) << n;
        EXPECT_EQ(row(n).left, n % 2);
        EXPECT_EQ(row(n).frame_index(), n / 6 % std::max(1, row(n).sprite->frames));
    }
    EXPECT_DOUBLE_EQ(list().her, -(18 * 150 - 1024 + kTop / 1.2));
}

// The drag starts anywhere below the top edge of the list's area, the top of row 0 at rest
// (its centre less half the row picture's height), the top half of row 0 included.
TEST_F(List, DragStartsBelowTheTopEdgeOfTheListsArea) {
    open(Room::room_list);
    const float edge = kTop - sprite(g(), "spr_list_row").h / 2;
    ASSERT_EQ(edge, 110);
    struct Case {
        float y;
        bool drags;
    } cases[] = {{edge - 20, false}, {edge, false}, {edge + 1, true}, {kTop - 30, true},
                 {kTop, true}, {kTop + 1, true}, {900, true}};
    for (auto c : cases) {
        open(Room::room_list);
        drag(c.y, 10, 4);
        EXPECT_EQ(list().drag, c.drags ? 1 : 0) << c.y;
        EXPECT_DOUBLE_EQ(dy(), c.drags ? 40 : 0) << c.y;
        release();
    }
}

// The fling takes the mean of the last three per-frame moves, at most 75 a frame, and
// slows by 0.9 a frame until it is below 2.
TEST_F(List, FlingSpeedFromTheLastFourSamplesLimitAndDecay) {
    struct Case {
        float step;
        double first;  // the first frame's move
        int moving;    // frames the fling moves the list
    } cases[] = {{-30, -30, 26}, {-120, -75, 35}, {25, 25, 0}};
    for (auto c : cases) {
        open(Room::room_list);
        drag(c.step < 0 ? 900 : 200, c.step, 5);
        const double before = dy();
        release();
        if (c.step > 0) {
            // Down past the top: the fling hits the 100 bound at once and stops there.
            EXPECT_DOUBLE_EQ(before, 100);
            EXPECT_DOUBLE_EQ(list().spee, 0);
            continue;
        }
        EXPECT_DOUBLE_EQ(dy() - before, c.first) << c.step;
        double prev = dy(), v = c.first * 0.9;
        int moved = 1;
        for (int i = 0; i < 60; ++i) {
            a->frames(1);
            if (dy() == prev) break;
            EXPECT_NEAR(dy() - prev, v, 1e-9) << c.step << " frame " << i;
            prev = dy();
            v *= 0.9;
            ++moved;
        }
        EXPECT_EQ(moved, c.moving) << c.step;
        EXPECT_EQ(list().spee, 0);
        EXPECT_FLOAT_EQ(row(3).y, static_cast<float>(kTop + dy() + 450));
    }
}

TEST_F(List, ShortDragLeavesARunningFlingAndTheSecondFingerAlone) {
    open(Room::room_list);
    drag(900, -40, 5);
    release();
    a->frames(3);
    const double speed = list().spee;
    ASSERT_LT(speed, -2);
    // A drag of two frames beside the rows (on one it would be a tap): the fling is not
    // applied while it lasts and goes on unchanged after it.
    drag(700, -5, 1, 0, 570);
    const double held = dy();
    EXPECT_DOUBLE_EQ(list().spee, speed);
    release();
    EXPECT_NEAR(dy() - held, speed, 1e-9);
    EXPECT_NEAR(list().spee, speed * 0.9, 1e-9);

    // Finger 1 presses during a drag by finger 0: it neither takes over nor ends it.
    a->frames(100);
    drag(600, 20, 2);
    a->down(1, 300, 800);
    a->frames(1);
    a->move(1, 300, 500);
    a->frames(1);
    EXPECT_EQ(list().drag_by, 0);
    a->up(1);
    a->frames(1);
    EXPECT_EQ(list().drag, 1);
    const double at = dy();
    a->move(0, 288, 700);
    a->frames(1);
    EXPECT_DOUBLE_EQ(dy(), at + 60);
}

// Beyond either end the list goes at most 100 past its limit, the three outermost rows lag
// by 1.7, 0.7 and 0.1 times a third of the overshoot, and it springs back by
// 3 x sqrt(overshoot) a frame, at least 1.
TEST_F(List, OverscrollLagAndSpringBack) {
    struct Case {
        float from, step;
        bool top;
    } cases[] = {{300, 60, true}, {1000, -400, false}};
    for (auto c : cases) {
        open(Room::room_list);
        drag(c.from, c.step, 6, 4);  // held still at the end: no fling
        const double her = list().her;
        const double limit = c.top ? 100 : her - 100;
        ASSERT_DOUBLE_EQ(dy(), limit);
        const double over = 100.0 / 3;
        const int outer[3] = {c.top ? 0 : 17, c.top ? 1 : 16, c.top ? 2 : 15};
        const double lag[3] = {1.7, 0.7, 0.1};
        for (int i = 0; i < 3; ++i) {
            const double plain = kTop + dy() + 150 * outer[i];
            EXPECT_NEAR(row(outer[i]).y, plain + (c.top ? -1 : 1) * over * lag[i], 1e-3) << outer[i];
        }
        const int inner = c.top ? 3 : 14;
        EXPECT_FLOAT_EQ(row(inner).y, static_cast<float>(kTop + dy() + 150 * inner));

        release();
        EXPECT_DOUBLE_EQ(list().spee, 0);
        const double sign = c.top ? -1 : 1;
        EXPECT_NEAR(dy(), limit + sign * 30, 1e-9);  // 3 x sqrt(100)
        const double o = 70;
        a->frames(1);
        EXPECT_NEAR(dy(), limit + sign * (30 + 3 * std::sqrt(o)), 1e-9);
        a->frames(40);
        EXPECT_DOUBLE_EQ(dy(), c.top ? 0 : her);
        for (int n : {0, 1, 2, 15, 16, 17})
            EXPECT_FLOAT_EQ(row(n).y, static_cast<float>(kTop + dy() + 150 * n)) << n;
    }
}

// The bottom spring pulls even while a fling runs; the top one waits until it stops.
TEST_F(List, BottomSpringWorksDuringAFlingTopSpringAfterIt) {
    open(Room::room_list);
    const double her = -(18 * 150 - 1024 + kTop / 1.2);
    // Top: flung down by 10 a frame from 40 past the top.
    drag(300, 10, 4);
    ASSERT_DOUBLE_EQ(dy(), 40);
    release();
    EXPECT_DOUBLE_EQ(dy(), 50);
    a->frames(1);
    EXPECT_DOUBLE_EQ(dy(), 59);
    EXPECT_GT(list().spee, 0);

    // Bottom: rest 30 above the limit, then a fling of 20 a frame downwards through it.
    open(Room::room_list);
    drag(1000, static_cast<float>(her + 30) / 2, 2, 4);
    release();
    ASSERT_NEAR(dy(), her + 30, 1e-3);
    const double rest = dy();
    drag(900, -20, 4);
    release();
    const double flung = rest - 80 - 20;
    EXPECT_NEAR(dy(), flung + 3 * std::sqrt(her - flung), 1e-6);
    EXPECT_NEAR(list().spee, -18, 1e-9);

    // A fling through the bottom stops at her - 100 at once; the spring pulls 30 that frame.
    open(Room::room_list);
    drag(1000, -150, 6, 4);
    release();
    drag(1000, -150, 5);
    ASSERT_DOUBLE_EQ(dy(), -1650);
    release();
    ASSERT_DOUBLE_EQ(list().spee, -75 * 0.9);
    for (int i = 0; i < 20 && list().spee != 0; ++i) a->frames(1);
    EXPECT_DOUBLE_EQ(list().spee, 0);
    EXPECT_NEAR(dy(), her - 100 + 30, 1e-9);
}

TEST_F(List, TapOnARowCallsUnlessTheFingerMovedTenUpOrDown) {
    struct Case {
        float dx, dy;
        bool calls;
    } cases[] = {{0, 0, true}, {0, 9, true}, {0, -9.5f, true}, {0, 10, false}, {0, -10, false},
                 {60, 0, true}, {0, 40, false}};
    for (auto c : cases) {
        open(Room::room_list, 11);
        a->frames(1);
        give_box(row(2), 540, 140);
        const float y = row(2).y;
        a->down(0, 288, y);
        a->frames(1);
        a->move(0, 288 + c.dx, y + c.dy);
        a->frames(1);
        a->up(0);
        a->frames(2);
        EXPECT_EQ(a->room(), c.calls ? Room::room_call : Room::room_list) << c.dx << "," << c.dy;
        EXPECT_EQ(g().app.call_id, c.calls ? 2 : 11);
    }
}

// A tap on the back button where it covers a row, press and release in one frame: the
// back button's way to the phone, nobody called.
TEST_F(List, BackButtonWinsOverTheRowBeneathIt) {
    open(Room::room_list, 11);
    a->frames(1);
    auto* back = first<obj_back>();
    give_box(*back, 110, 110);
    back->x = 55 + 10;  // where its 110 x 110 picture puts it
    back->y = 1024 - 55 - 10;
    for (int n = 0; n < 18; ++n) give_box(row(n), 540, 140);
    float bx, by;
    centre(*back, bx, by);
    int under = -1;
    for (int n = 0; n < 18; ++n)
        if (row(n).contains(bx, by)) under = n;
    ASSERT_GE(under, 0);
    a->down(0, bx, by);
    a->up(0);
    a->frames(2);
    EXPECT_EQ(a->room(), Room::room_main);
    EXPECT_EQ(g().app.call_id, 11);
}
