// The drawer and its two buttons on the main screen.
#include "core/util.h"
#include "langpacks/get_lng_numb.h"
#include "parents/obj_ch_lang.h"
#include "parents/obj_checker.h"
#include "parents/obj_panel.h"
#include "parents/obj_pk.h"
#include "parents_support.h"
#include "phone/obj_dialer.h"

using namespace db;
using dbt::App;

namespace {

struct Display {
    const char* arg;  // --display
    float left;       // the view's left edge L it gives
};
const Display kDisplays[] = {{"1080x1920", 0}, {"1536x2048", -96}};

SimConfig with_display(const Display& d) {
    SimConfig cfg;
    if (d.left != 0) cfg.opt.display = DisplayInfo{1536, 2048, 320, 1536, 2048};
    return cfg;
}

}  // namespace

// Held 163 units out for 2 x R frames from the start, then 30 % less a frame: the 12th
// frame of easing (frame 130) is the first at L.
TEST(Panel, StartShowThenEasesShutInTwelveFrames) {
    for (const auto& d : kDisplays) {
        auto run = dbt::run_sim("0 dump\n118 dump\n119 dump\n129 dump\n130 dump\n",
                                {"--display", d.arg});
        auto x_at = [&](int f) {
            auto p = dbt::element_of(dbt::state_at(run.lines, f), "obj_panel");
            return p.is_null() ? -9999.0f : p["x"].get<float>();
        };
        SCOPED_TRACE(d.arg);
        EXPECT_EQ(x_at(0), d.left + 163);
        EXPECT_EQ(x_at(118), d.left + 163);
        EXPECT_NEAR(x_at(119), d.left + 163 * 0.7f, 1e-3);
        EXPECT_GE(x_at(129), d.left + 3);
        EXPECT_EQ(x_at(130), d.left);
    }
}

// A drag released exactly at three quarters of the width past L eases shut; one unit
// further it snaps to 163 out and stays there for 30 frames.
TEST(Panel, SnapThresholdIsThreeQuartersOfTheWidth) {
    for (const auto& d : kDisplays) {
        for (float past : {0.0f, 1.0f}) {
            const float L = d.left, end = L + 0.75f * 230 + past;
            char script[512];
            std::snprintf(script, sizeof script,
                          "140 down 0 %g 600\n141 move 0 %g 600\n143 up 0\n143 dump\n171 dump\n"
                          "172 dump\n",
                          L + 5, end);
            auto run = dbt::run_sim(script, {"--display", d.arg});
            auto at = [&](int f) { return dbt::element_of(dbt::state_at(run.lines, f), "obj_panel"); };
            SCOPED_TRACE(std::string(d.arg) + " past " + std::to_string(past));
            ASSERT_FALSE(at(143).is_null());
            if (past > 0) {
                EXPECT_EQ(at(143)["x"].get<float>(), L + 163);
                EXPECT_EQ(at(143)["fields"]["free"], 0);
                // The release's frame counts as the hold's first.
                EXPECT_EQ(at(171)["x"].get<float>(), L + 163);
                EXPECT_LT(at(172)["x"].get<float>(), L + 163);  // the hold is over
            } else {
                EXPECT_NEAR(at(143)["x"].get<float>(), L + (end - L) * 0.7f, 1e-3);
                EXPECT_EQ(at(143)["fields"]["free"], 1);
            }
        }
    }
}

// A tap on the shut drawer slides it out at 20 a frame unless the pointer moved 20 or more.
TEST(Panel, TapSlidesOutUnlessThePointerMoved) {
    struct Case {
        float from, to;  // press and release x, from L
        bool slides;
    } cases[] = {{10, 29, true}, {10, 35, false}, {35, 35, true}};
    for (auto c : cases) {
        for (const auto& d : kDisplays) {
            App a(with_display(d));
            dbt::boot_shut(a);
            auto* p = a.first<obj_panel>();
            const float L = d.left;
            ASSERT_EQ(p->x, L);
            a.down(0, L + c.from, 600).frames(1);
            a.move(0, L + c.to, 600).frames(1);
            a.up(0).frames(1);
            SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
            EXPECT_EQ(p->goout, c.slides ? 1 : 0);
            if (!c.slides) {
                EXPECT_EQ(p->free, 1);
                a.frames(15);
                EXPECT_EQ(p->x, L);
                continue;
            }
            // From where the drag left it, 20 a frame up to fully out.
            float prev = p->x;
            for (int i = 0; i < 12; ++i) {
                a.frames(1);
                EXPECT_EQ(p->x, std::min(prev + 20, L + 190));
                prev = p->x;
            }
            EXPECT_EQ(p->goout, 0);
            // Held for 45 frames from the release's own, then easing.
            a.frames(45 - 14);
            EXPECT_EQ(p->x, L + 190);
            a.frames(1);
            EXPECT_LT(p->x, L + 190);
        }
    }
}

TEST(Panel, SecondFingerDoesNotDisturbADrag) {
    App a;
    dbt::boot_shut(a);
    auto* p = a.first<obj_panel>();
    a.down(0, 5, 600).frames(1);
    a.move(0, 100, 600).frames(1);
    a.down(1, 400, 300).frames(1);
    a.up(1).frames(1);
    EXPECT_EQ(p->down, 1);
    EXPECT_EQ(p->down_by, 0);
    a.move(0, 120, 600).frames(1);
    EXPECT_EQ(p->x, 120);
    a.up(0).frames(1);
    EXPECT_EQ(p->down, 0);
}

// Dragged past fully out, the drawer stops at fully out; the buttons ride along.
TEST(Panel, NeverFurtherThanFullyOutAndButtonsRide) {
    App a;
    dbt::boot_shut(a);
    auto* p = a.first<obj_panel>();
    a.down(0, 5, 600).frames(1);
    a.move(0, 400, 600).frames(1);
    EXPECT_EQ(p->x, 190);
    auto* pk = a.first<obj_pk>();
    auto* lang = a.first<obj_ch_lang>();
    EXPECT_EQ(pk->x, 190 - 60 - 20);
    EXPECT_EQ(lang->x, 190 - 60 - 20);
    EXPECT_LT(pk->y, lang->y);
}

// The parents' button ends the drag its own press started and opens the gate.
TEST(Panel, ParentsButtonCancelsTheDragAndOpensTheGate) {
    App a;
    a.boot().frames(5);
    auto* p = a.first<obj_panel>();
    auto* pk = a.first<obj_pk>();
    ASSERT_EQ(p->x, 163);
    a.down(0, pk->x, pk->y).frames(1);
    EXPECT_EQ(p->down, 0);
    auto* gate = a.first<obj_checker>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->ist, pk->serial);
    EXPECT_EQ(p->mt_enabled, 0);
    EXPECT_EQ(pk->mt_enabled, 0);
    EXPECT_EQ(gate->mt_enabled, 1);
    const float fx = pk->x + 200;
    a.move(0, fx, pk->y).frames(2);
    EXPECT_LT(p->x, 163);  // easing shut, not following the finger
    EXPECT_NE(p->x, fx);
    a.up(0).frames(1);
}

TEST(Panel, LanguageButtonShowsTheVoiceLanguageAndSitsBehindTheGate) {
    struct Code {
        const char* code;
        int frame;
    } codes[] = {{"en", 0}, {"es", 1}, {"ru", 2}, {"fr", 3}, {"de", 4}, {"pt", 5},
                 {"ar", 6}, {"ch", 7}, {"du", 8}, {"he", 9}, {"in", 10}, {"it", 11},
                 {"kr", 12}, {"pl", 13}, {"th", 14}, {"tk", 15}, {"vi", 16}, {"EN", 0},
                 {"xx", 0}, {"", 0}};
    for (auto c : codes) EXPECT_EQ(get_lng_numb(c.code), c.frame) << c.code;

    App a(dbt::default_variant());  // a gate of one sum
    a.boot().frames(2);
    EXPECT_EQ(a.first<obj_ch_lang>()->frame_index(), 0);
    // What the picker does on a choice: the language, kept in "lang.ini".
    a.app().current_mod = "de";
    {
        Ini ini(a.g(), "lang.ini");
        ini.write_text("main", "lang", "de");
    }
    a.g().goto_room(Room::room_lang);
    a.frames(2);
    a.g().goto_room(Room::room_main);
    a.frames(2);
    auto* lang = a.first<obj_ch_lang>();
    EXPECT_EQ(lang->frame_index(), 4);
    EXPECT_EQ(lang->sprite->name, "spr_flags");

    a.tap(35, 600).frames(12);  // the drawer's tab
    ASSERT_EQ(a.first<obj_panel>()->x, 190);

    // Its press opens the gate for itself; the right answer leads to the picker.
    a.tap(lang->x, lang->y);
    auto* gate = a.first<obj_checker>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->ist, lang->serial);
    size_t m = a.mark();
    dbt::answer_gate(a);
    EXPECT_EQ(a.room(), Room::room_lang);
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              std::vector<std::string>{"Passed parents check"});
}

// Out with the drawer, the parents' button lies over key 4 and the language button over key 7:
// a press on either opens the gate and types no key, sounds none. Shut, the keys type again.
TEST(Panel, PressesOnTheButtonsDoNotReachTheKeysBeneath) {
    for (bool parents : {true, false}) {
        SCOPED_TRACE(parents ? "parents' button" : "language button");
        App a;
        a.boot().frames(5);
        const obj_pk* b = parents ? a.first<obj_pk>() : a.first<obj_ch_lang>();
        size_t m = a.mark();
        a.tap(b->x, b->y).frames(1);
        EXPECT_EQ(a.first<obj_dialer>()->str, "");
        EXPECT_TRUE(a.events_since(m, "sound").empty());
        ASSERT_NE(a.first<obj_checker>(), nullptr);
        EXPECT_EQ(a.first<obj_checker>()->ist, b->serial);
    }
    App a;
    dbt::boot_shut(a);
    a.tap(83, 509).tap(83, 662).frames(1);  // where the buttons stood
    EXPECT_EQ(a.first<obj_dialer>()->str, "47");
}

// Two fingers landing on the parents' button in one frame open one gate, not two.
TEST(Panel, TwoFingersOnTheParentsButtonOpenOneGate) {
    App a;
    a.boot().frames(5);
    auto* pk = a.first<obj_pk>();
    a.down(0, pk->x, pk->y).down(1, pk->x + 10, pk->y).frames(1);
    EXPECT_EQ(a.g().count<obj_checker>(), 1);
    a.up(0).up(1).frames(1);
    ASSERT_NE(a.first<obj_checker>(), nullptr);
    dbt::answer_gate(a, false);  // a wrong answer closes it, and nothing is left over
    a.frames(1);
    EXPECT_FALSE(a.g().exists<obj_checker>());
    EXPECT_EQ(pk->mt_enabled, 1);
}

// A press that opens or drags the drawer types no key and sounds none: its tab over key 7,
// the strip left of its x + 30 where a press starts a drag (over the keys' left edges), and
// a tap a few frames late on the parents' button, which has ridden off as the drawer eases
// shut. Right of the strip the keys type as ever.
TEST(Panel, APressThatOpensOrDragsTheDrawerReachesNoKey) {
    struct Case {
        const char* what;
        bool late;  // tapped while the drawer eases shut after its start-up show
        float x, y;
        const char* typed;
    } cases[] = {
        {"the tab, over key 7", false, 20, 655, ""},
        {"key 1's left edge", false, 25, 435, ""},
        {"where the parents' button just was", true, 83, 509, ""},
        {"key 1 right of the strip", false, 60, 435, "1"},
        {"key 4", false, 96, 545, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App a;
        if (c.late) {
            a.boot();
            // Until the parents' button has clearly left the spot but the drawer still
            // reaches it.
            const auto* pk = a.first<obj_pk>();
            while (pk->x + pk->drawn_w() / 2 >= c.x - 25) a.frames(1);
            ASSERT_GT(a.first<obj_panel>()->x + 30, c.x);
        } else {
            dbt::boot_shut(a);
        }
        size_t m = a.mark();
        a.tap(c.x, c.y).frames(1);
        EXPECT_EQ(a.first<obj_dialer>()->str, c.typed);
        EXPECT_EQ(a.events_since(m, "sound").empty(), std::string(c.typed).empty());
        EXPECT_FALSE(a.g().exists<obj_checker>());
    }
    // The tap on the tab still slides the drawer out.
    App a;
    dbt::boot_shut(a);
    a.tap(20, 655).frames(12);
    EXPECT_EQ(a.first<obj_panel>()->x, 190);
}
