// The parents' corner: its title and two link buttons; the way there through the gate.
#include "parents/obj_letter.h"
#include "parents/obj_other.h"
#include "parents/obj_pk_title.h"
#include "parents_support.h"

using namespace db;
using dbt::App;

// Through the runner: open the drawer's gate, read the right square from a dump, answer it.
TEST(ParentsCorner, ReachedThroughTheGate) {
    const std::string open = "5 tap 83 509\n7 dump\n";
    auto first = dbt::run_sim(open);
    auto gate = dbt::element_of(dbt::state_at(first.lines, 7), "obj_checker");
    ASSERT_FALSE(gate.is_null());
    auto f = gate["fields"];
    int right = -1;
    for (int i = 0; i < 4; ++i)
        if (f["d"][i] == f["c"]) right = i;
    ASSERT_GE(right, 0);
    EXPECT_EQ(f["c"].get<int>(), f["a"].get<int>() + f["b"].get<int>());
    const float x = f["but"][right][0].get<float>() + 29.5f;
    const float y = f["but"][right][1].get<float>() + 29.5f;
    auto run = dbt::run_sim(open + "10 tap " + std::to_string(x) + " " + std::to_string(y) + "\n");
    EXPECT_EQ(dbt::names(run.events("analytics")),
              (std::vector<std::string>{"Passed parents check", "Entered_PC"}));
    auto screens = run.events("screen");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]["name"], "room_pk");
    EXPECT_EQ(screens[1]["f"], 11);

    // A wrong square instead: nothing opens and nothing is sent.
    const int wrong = (right + 1) % 4;
    auto miss = dbt::run_sim(open + "10 tap " + std::to_string(f["but"][wrong][0].get<float>() + 29.5f) +
                             " " + std::to_string(y) + "\n12 dump\n");
    EXPECT_TRUE(miss.events("analytics").empty());
    EXPECT_EQ(miss.events("screen").size(), 1u);
    EXPECT_TRUE(dbt::element_of(dbt::state_at(miss.lines, 12), "obj_checker").is_null());
}

TEST(ParentsCorner, ButtonsOpenTheirLinks) {
    App a;
    a.boot().frames(1);
    a.g().goto_room(Room::room_pk);
    a.frames(2);
    auto* other = a.first<obj_other>();
    auto* letter = a.first<obj_letter>();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(a.first<obj_pk_title>(), nullptr);
    EXPECT_EQ(other->frame_index(), 0);

    size_t m = a.mark();
    a.down(0, other->x, other->y).frames(1);
    EXPECT_TRUE(a.events_since(m, "url").empty());  // the other-apps button acts on release
    a.up(0).frames(1);
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              std::vector<std::string>{"Pressed_other_games"});
    EXPECT_EQ(dbt::names(a.events_since(m, "url"), "url"),
              std::vector<std::string>{a.g().settings.other_apps_url});

    m = a.mark();
    a.down(0, letter->x, letter->y).frames(1);  // the letter acts on press
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              std::vector<std::string>{"Pressed_send_letter"});
    EXPECT_EQ(dbt::names(a.events_since(m, "url"), "url"),
              std::vector<std::string>{"mailto:" + a.g().settings.support_mail});
    a.up(0).frames(1);
    EXPECT_EQ(a.room(), Room::room_pk);

    a.back().frames(1);
    EXPECT_EQ(a.room(), Room::room_main);
}

// By the device's language, as every text for grown-ups: the voice language the child
// hears does not change what the parent reads.
TEST(ParentsCorner, PicturesFollowTheDeviceLanguage) {
    struct Case {
        const char* device;
        const char* voices;
    } cases[] = {{"ru", "en"}, {"ru", "de"}, {"de", "ru"}, {"en", "ru"}};
    for (auto [device, voices] : cases) {
        SimConfig cfg;
        cfg.opt.lang = device;
        App a(cfg);
        a.boot().frames(1);
        a.app().current_mod = voices;
        a.g().goto_room(Room::room_pk);
        a.frames(1);
        const std::string code = device;
        const int want = code == "ru" ? 1 : 0;
        EXPECT_EQ(a.first<obj_other>()->frame_index(), want) << code;
        EXPECT_EQ(a.first<obj_letter>()->frame_index(), want) << code;
        EXPECT_EQ(a.first<obj_pk_title>()->text, want ? "Для родителей" : "For parents");
    }
}
