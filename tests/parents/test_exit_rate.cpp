// The exit prompt and the rating dialog, over runs that share one storage folder.
#include <fstream>

#include "ads/device_identity.h"
#include "ads/obj_ads_push.h"
#include "core/obj_bm_timeout.h"
#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/obj_ex.h"
#include "parents/rateus.h"
#include "parents_support.h"

using namespace db;
using dbt::App;

namespace {

std::string rate_dat(const dbt::TempDir& d) {
    std::ifstream in(d.file("rate.dat"));
    std::string s;
    std::getline(in, s);
    return in || !s.empty() ? s : "(missing)";
}

// One run: two back keys, a dump, then whatever follows.
dbt::SimRun exit_run(const dbt::TempDir& d, const std::string& more = "",
                     std::vector<std::string> args = {}) {
    args.insert(args.end(), {"--storage", d.path()});
    return dbt::run_sim("10 back\n20 back\n20 dump\n" + more, args);
}

bool quit(const dbt::SimRun& r) { return !r.events("quit").empty(); }

// Centres of the dialog's controls: the windows are 500 x 600 in the middle of the screen.
constexpr float kTopButton = 812 - 207, kLowButton = 812 - 107;
constexpr float kCrossX = 538 - 55, kCrossY = 212 + 50;

}  // namespace

// From a fresh install: 2, 1, then the dialog on the third exit; the cross keeps 3, so the
// dialog comes again three exits later.
TEST(ExitRate, EveryThirdExitAsksAndTheCrossKeepsAsking) {
    dbt::TempDir d;
    const char* want[] = {"2", "1", "3", "2", "1", "3"};
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        const bool dialog = run == 2 || run == 5;
        auto r = exit_run(d, dialog ? "30 tap 483 262\n" : "");
        EXPECT_EQ(rate_dat(d), want[run]);
        auto st = dbt::state_at(r.lines, 20);
        EXPECT_EQ(dbt::element_of(st, "rateusWindow").is_null(), !dialog);
        ASSERT_TRUE(quit(r));
        EXPECT_EQ(r.events("quit")[0]["f"], dialog ? 30 : 20);
        if (dialog) {
            // Only the dialog is left running; the exit prompt and the rest stand still.
            std::vector<std::string> kinds;
            for (auto& e : st["elements"]) kinds.push_back(e["kind"]);
            EXPECT_EQ(kinds, (std::vector<std::string>{"rateusWindow", "rateusFiveStarsButton",
                                                       "rateusOneToFourButton", "rateusCross"}));
        }
    }
}

// Five stars: the store page of this package, and never again.
TEST(ExitRate, FiveStarsOpensTheStoreAndStopsAskingForGood) {
    struct Case {
        const char* platform;
        const char* pack;
    } cases[] = {{"android", "com.nestlark.dialbee"},
                 {"ios", "ios.com.nestlark.dialbee"},
                 {"windows", "win.com.nestlark.dialbee"},
                 {"other", "dbg.com.nestlark.dialbee"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.platform);
        dbt::TempDir d;
        std::ofstream(d.file("rate.dat")) << "1";
        auto r = exit_run(d, "30 tap 288 605\n", {"--platform", c.platform, "--no-kids-store"});
        EXPECT_EQ(dbt::names(r.events("url"), "url"),
                  std::vector<std::string>{std::string("market://details?id=") + c.pack});
        EXPECT_EQ(dbt::names(r.events("analytics")),
                  std::vector<std::string>{"Pressed_5star_rating"});
        EXPECT_TRUE(quit(r));
        EXPECT_EQ(rate_dat(d), "-1");
        for (int more = 0; more < 4; ++more) {
            auto again = exit_run(d);
            EXPECT_TRUE(dbt::element_of(dbt::state_at(again.lines, 20), "rateusWindow").is_null());
            EXPECT_EQ(again.events("quit").at(0)["f"], 20);
            EXPECT_EQ(rate_dat(d), "-1");
        }
    }
}

// A counter below zero is left alone (here a value the app never writes, so a write shows).
TEST(ExitRate, NeverAgainLeavesTheFileAlone) {
    dbt::TempDir d;
    std::ofstream(d.file("rate.dat")) << "-5";
    auto r = exit_run(d);
    EXPECT_TRUE(quit(r));
    EXPECT_EQ(rate_dat(d), "-5");
}

// One to four stars leads to the comment window; each of its ways out ends the app.
TEST(ExitRate, CommentWindowWaysOut) {
    struct Case {
        const char* what;
        std::string press;  // in the comment window, at frame 40
        std::vector<std::string> analytics, urls;
        const char* rate;
    } cases[] = {
        {"send letter", "40 tap 288 605\n", {"Pressed_1_4star_rating", "Pressed_send_letter"},
         {"mailto:support@nestlark.com"}, "-1"},
        {"not now", "40 tap 288 705\n", {"Pressed_1_4star_rating"}, {}, "-1"},
        {"cross", "40 tap 483 262\n", {"Pressed_1_4star_rating"}, {}, "3"},
        {"back key", "40 back\n", {"Pressed_1_4star_rating"}, {}, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbt::TempDir d;
        std::ofstream(d.file("rate.dat")) << "1";
        auto r = exit_run(d, "30 tap 288 705\n35 dump\n" + c.press, {"--no-kids-store"});
        auto st = dbt::state_at(r.lines, 35);
        EXPECT_TRUE(dbt::element_of(st, "rateusWindow").is_null());
        EXPECT_TRUE(dbt::element_of(st, "rateusOneToFourButton").is_null());
        std::vector<std::string> kinds;
        for (auto& e : st["elements"]) kinds.push_back(e["kind"]);
        EXPECT_EQ(kinds, (std::vector<std::string>{"rateusCommentWindow", "rateusCross",
                                                   "rateusCommentSendLetter",
                                                   "rateusCommentNotNow"}));
        EXPECT_EQ(dbt::names(r.events("analytics")), c.analytics);
        EXPECT_EQ(dbt::names(r.events("url"), "url"), c.urls);
        ASSERT_TRUE(quit(r));
        EXPECT_EQ(r.events("quit")[0]["f"], 40);
        EXPECT_EQ(rate_dat(d), c.rate);
    }
}

TEST(ExitRate, BackKeyInTheRatingWindowIsTheCross) {
    dbt::TempDir d;
    std::ofstream(d.file("rate.dat")) << "1";
    auto r = exit_run(d, "30 back\n");
    ASSERT_TRUE(quit(r));
    EXPECT_EQ(r.events("quit")[0]["f"], 30);
    EXPECT_TRUE(r.events("url").empty());
    EXPECT_EQ(rate_dat(d), "3");
}

// The pictures follow the device's language, not the voice language: the exit prompt's
// words too.
TEST(ExitRate, DialogFramesFollowTheDeviceLanguage) {
    struct Case {
        const char* os;
        const char* voice;
        int window, button;
    } cases[] = {{"ru", "en", 0, 1}, {"en", "ru", 1, 0}, {"de", "en", 1, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.os) + "/" + c.voice);
        SimConfig cfg;
        cfg.opt.lang = c.os;
        App a(cfg);
        a.boot().frames(2);
        a.app().current_mod = c.voice;
        write_file(a.g(), "rate.dat", 1);
        EXPECT_EQ(a.first<obj_ex>()->frame_index(), c.button) << "the exit prompt";
        a.back().frames(1).back().frames(1);
        auto* w = a.first<rateusWindow>();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->frame_index(), c.window);
        EXPECT_EQ(a.first<rateusFiveStarsButton>()->frame_index(), c.button);
        EXPECT_EQ(a.first<rateusOneToFourButton>()->frame_index(), c.button);
        a.tap(288, 705);
        auto* cw = a.first<rateusCommentWindow>();
        ASSERT_NE(cw, nullptr);
        EXPECT_EQ(cw->frame_index(), c.window);
        for (auto* e : a.g().snapshot()) {
            std::string k = e->kind();
            if (k == "rateusCommentSendLetter" || k == "rateusCommentNotNow") {
                EXPECT_EQ(e->frame_index(), c.button) << k;
            }
        }
    }
    // And through the runner.
    dbt::TempDir d;
    std::ofstream(d.file("rate.dat")) << "1";
    auto r = exit_run(d, "", {"--lang", "ru"});
    auto st = dbt::state_at(r.lines, 20);
    EXPECT_EQ(dbt::element_of(st, "rateusWindow")["frame"], 0);
    EXPECT_EQ(dbt::element_of(st, "rateusFiveStarsButton")["frame"], 1);
}

// The prompt lasts 3 x R frames: a second back key in its last frame leaves, one frame
// later it shows the prompt anew.
TEST(ExitRate, SecondBackKeyWithinThreeSeconds) {
    for (int gap : {3 * R - 1, 3 * R}) {
        App a;
        a.boot().frames(2);
        a.back().frames(1);
        EXPECT_EQ(a.first<obj_ex>()->exitable, 1);
        a.frames(gap - 1);
        a.back().frames(1);
        EXPECT_EQ(a.g().quit_requested(), gap < 3 * R) << gap;
        if (gap == 3 * R) {
            EXPECT_EQ(a.first<obj_ex>()->exitable, 1);
        }
    }
}

// The darkening grows from 0 to 0.3 in the first 0.3 s, under the picture at full opacity.
TEST(ExitRate, PromptDarkensToPointThree) {
    App a;
    a.boot().frames(2);
    auto dim_alpha = [&]() {
        float alpha = -1;
        bool picture = false;
        for (auto& c : a.w->gfx->calls) {
            if (c.op == "rect" && !picture) alpha = c.alpha;
            if (c.op == "sprite" && c.name == "spr_exit") {
                picture = true;
                EXPECT_EQ(c.alpha, 1);
                EXPECT_EQ(c.x, 288);
                EXPECT_EQ(c.y, 512);
            }
        }
        return picture ? alpha : -2.0f;
    };
    EXPECT_EQ(dim_alpha(), -2.0f);  // not shown
    a.back().frames(1);
    EXPECT_FLOAT_EQ(dim_alpha(), 0);
    a.frames(9);
    EXPECT_NEAR(dim_alpha(), 9.0f / R, 1e-5);
    a.frames(9);
    EXPECT_FLOAT_EQ(dim_alpha(), 0.3f);
    a.frames(100);
    EXPECT_FLOAT_EQ(dim_alpha(), 0.3f);
    a.frames(3 * R);
    EXPECT_EQ(a.first<obj_ex>()->exitable, 0);
    EXPECT_EQ(dim_alpha(), -2.0f);
}

TEST(ExitRate, CheckRateCountsDown) {
    struct Case {
        const char* stored;  // nullptr: no file
        int opens;
        const char* after;
    } cases[] = {{nullptr, 0, "2"}, {"3", 0, "2"}, {"2", 0, "1"}, {"1", 1, "3"},
                 {"-1", 0, "-1"},  {"junk", 0, "2"},
                 // out of range: damaged, not wrapped round to -1 (never asking again)
                 {"99999999999999999999", 0, "2"}, {"4294967295", 0, "2"},
                 {"-9223372036854775808", 0, "2"}, {"2147483647", 0, "2147483646"}};
    for (auto c : cases) {
        App a;
        a.boot();
        if (c.stored) write_file(a.g(), "rate.dat", std::string(c.stored));
        EXPECT_EQ(check_rate(a.g()), c.opens) << (c.stored ? c.stored : "none");
        EXPECT_EQ(read_file(a.g(), "rate.dat"), c.after);
        EXPECT_EQ(a.g().find_any<rateusWindow>() != nullptr, c.opens == 1);
    }
}

// A key pressed in the frame of the second back key asks for a screen before the dialog
// suspends everything: the change is carried out, nothing stays suspended after it, and the
// song key, resumed only as the screen goes, still stops its song.
TEST(ExitRate, AScreenAskedForAsTheDialogOpensLeavesNothingSuspended) {
    dbt::TempDir d;
    std::ofstream(d.file("rate.dat")) << "1";
    db::SimConfig cfg;
    cfg.storage = d.path();
    App a(cfg);
    a.boot().frames(200);
    a.tap(480, 765).frames(5);  // a song
    ASSERT_TRUE(a.w->audio->is_playing_name("snd_song1") || a.w->audio->is_playing_name("snd_song2") ||
                a.w->audio->is_playing_name("snd_song3") || a.w->audio->is_playing_name("snd_song4") ||
                a.w->audio->is_playing_name("snd_song5") || a.w->audio->is_playing_name("snd_song6"));
    a.back().frames(10);
    a.down(0, 288, 905).back().frames(1);  // the call key and the back key together
    a.up(0).frames(2);
    EXPECT_EQ(a.room(), Room::room_list);
    EXPECT_NE(a.first<obj_ads_push>(), nullptr);
    EXPECT_NE(a.first<obj_bm_timeout>(), nullptr);
    EXPECT_EQ(a.g().find_any<rateusWindow>(), nullptr);
    for (auto& [h, v] : a.w->audio->voices()) EXPECT_EQ(v.name.rfind("snd_song", 0), std::string::npos);
}
