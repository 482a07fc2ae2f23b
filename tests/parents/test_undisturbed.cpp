// A grown-up at the gate, or an overlay on the screen, is left alone: no idle call takes the
// screen meanwhile, and no hold started before fires once its finger has lifted.
#include <fstream>

#include "ads/ads_fixture.h"
#include "calls/obj_list_placer.h"
#include "core/util.h"
#include "parents/obj_pk.h"
#include "parents/rateus.h"
#include "parents_support.h"
#include "phone/obj_dialer.h"
#include "recorder/obj_btn_rec.h"

using namespace db;
using dbt::App;

namespace {

// Screens entered after the first.
std::vector<std::string> later_screens(const std::vector<json>& screens) {
    std::vector<std::string> out;
    for (size_t i = 1; i < screens.size(); ++i) out.push_back(screens[i].value("name", ""));
    return out;
}


// A stored house ad, shown on demand; the start-up exchange fails so nothing else comes.
struct Overlay : ::testing::Test {
    dbt::AdsStarts s;
    std::unique_ptr<App> a;
    void SetUp() override {
        s.server.fail_startup = true;
        { std::ofstream(s.dir.file("ads.txt")) << R"({"ver":"3","lnk":"market://details?id=x"})"; }
        { std::ofstream(s.dir.file("ad.png"), std::ios::binary) << dbt::kPng; }
        a = s.boot();
        a->frames(5);
    }
    void show_ad() {
        dbt::ads(*a)->action(obj_ads_push::a_offer_ad);
        a->frames(3 + R);  // armed for 2 frames, then the one-second slide-in
        ASSERT_EQ(dbt::ads(*a)->house.go, 1);
    }
    void close_ad() { a->tap(0.7f * 576, 0.25f * 1024); }  // the close corner
};

}  // namespace

// A grown-up who takes long over the sum keeps the gate: nobody calls in while it is open,
// and the full idle count runs again from when it closes.
TEST(Undisturbed, NoIdleCallWhileTheGateIsOpen) {
    auto run = dbt::run_sim("150 tap 20 590\n175 tap 83 500\n1500 dump\n", {"--frames", "1501"});
    EXPECT_EQ(later_screens(run.events("screen")), std::vector<std::string>{});
    EXPECT_FALSE(dbt::gate_of(dbt::state_at(run.lines, 1500)).is_null());

    App a;
    dbt::boot_shut(a);
    auto* gate = dbt::open_gate(a);
    ASSERT_NE(gate, nullptr);
    a.frames(20 * R);
    ASSERT_EQ(a.room(), Room::room_main);
    dbt::answer_gate(a, false);
    ASSERT_EQ(a.first<obj_checker>(), nullptr);
    a.frames(10 * R - 10);
    EXPECT_EQ(a.room(), Room::room_main);
    a.frames(20);
    EXPECT_NE(a.room(), Room::room_main);  // the idle call, a full count after the gate
}

// The rating and comment windows hold the screen the same way.
TEST(Undisturbed, NoIdleCallUnderTheRatingDialog) {
    App a;
    a.boot().frames(2);
    write_file(a.g(), "rate.dat", 1);
    a.back().frames(5).back().frames(2);
    ASSERT_NE(a.first<rateusWindow>(), nullptr);
    a.frames(30 * R);
    EXPECT_EQ(a.room(), Room::room_main);
    auto* one_to_four = a.first<rateusOneToFourButton>();
    ASSERT_NE(one_to_four, nullptr);
    a.tap(one_to_four->x, one_to_four->y);
    ASSERT_NE(a.first<rateusCommentWindow>(), nullptr);
    a.frames(30 * R);
    EXPECT_EQ(a.room(), Room::room_main);
    EXPECT_FALSE(a.g().quit_requested());
}

// A house ad shown as the idle count was nearly over: once it is closed the child gets the
// full count again, not the few frames that were left.
TEST_F(Overlay, ClosingAHouseAdStartsTheIdleCountAfresh) {
    a->first<obj_dialer>()->set_timer(obj_dialer::t_idle, 2 * R);
    show_ad();
    a->frames(5 * R);
    close_ad();
    ASSERT_EQ(dbt::ads(*a)->house.go, 0);
    a->frames(10 * R - 10);
    EXPECT_EQ(a->room(), Room::room_main);
    a->frames(20);
    EXPECT_NE(a->room(), Room::room_main);
}

// A press on the record key, a second finger opens the gate, the first finger lifts: the
// hold ends there, and no long press starts a recording over the grown-up's question.
TEST(Undisturbed, ALiftUnderTheGateEndsTheHold) {
    auto run = dbt::run_sim(
        "200 tap 20 600\n215 down 0 96 765\n217 down 1 50 509\n220 up 0\n222 up 1\n300 dump\n",
        {"--frames", "400"});
    EXPECT_FALSE(dbt::gate_of(dbt::state_at(run.lines, 300)).is_null());
    EXPECT_EQ(dbt::names(run.events("analytics")), std::vector<std::string>{});
    EXPECT_EQ(later_screens(run.events("screen")), std::vector<std::string>{});
    EXPECT_TRUE(run.events("rec").empty());

    // A finger that stays down while the gate has the touches gives no long press either.
    App a;
    a.boot().frames(5);  // the drawer stands out at start
    a.down(0, 96, 765).frames(10);
    auto* pk = a.first<obj_pk>();
    a.down(1, pk->x, pk->y).frames(2 * R);
    EXPECT_NE(a.first<obj_checker>(), nullptr);
    EXPECT_EQ(a.room(), Room::room_main);
    EXPECT_TRUE(a.events("analytics").empty());
}

// Holds under a full-screen overlay: the finger lifts while the house ad has the screen and
// comes back to close it; that press is not the hold going on.
TEST_F(Overlay, ALiftUnderAHouseAdEndsTheHold) {
    auto* key = a->first<obj_btn_rec>();
    ASSERT_NE(key, nullptr);
    a->down(0, key->x, key->y).frames(20);
    show_ad();
    a->up(0).frames(10);
    close_ad();
    a->frames(2 * R);
    EXPECT_EQ(a->room(), Room::room_main);
    EXPECT_TRUE(a->events("analytics").empty());

    // The contacts list: a drag held still when the ad came up does not follow the press
    // that closes it.
    a->g().goto_room(Room::room_list);
    a->frames(2);
    auto* list = a->first<obj_list_placer>();
    ASSERT_NE(list, nullptr);
    a->down(0, 288, 600).frames(5);
    ASSERT_EQ(list->drag, 1);
    show_ad();
    a->up(0).frames(10);
    close_ad();
    a->frames(5);
    EXPECT_EQ(list->drag, 0);
    EXPECT_EQ(list->dy, 0);
}
