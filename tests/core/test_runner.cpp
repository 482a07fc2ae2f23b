// The scripted runner: the start-up trace, dumps, and the stamps of screen changes.
#include <cmath>

#include "platform/traced.h"
#include "support/fixture.h"

using dbt::run_sim;

TEST(Runner, StartUpTraceAndScreenChangesStampedTheNextFrame) {
    auto r = run_sim("0 dump\n3 goto room_pk\n# the back button stands at (65, 959)\n"
                     "10 tap 65 959\n10 dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    auto screens = r.events("screen");
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0]["name"], "room_main");
    EXPECT_EQ(screens[0]["f"], 0);
    EXPECT_EQ(screens[1]["name"], "room_pk");
    EXPECT_EQ(screens[1]["f"], 4);
    EXPECT_EQ(screens[2]["name"], "room_main");  // the press on the back button
    EXPECT_EQ(screens[2]["f"], 11);
    auto dumps = r.events("state");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["f"], 0);
    const auto& app = dumps[0]["app"];
    EXPECT_EQ(app["phones"].size(), 18u);
    EXPECT_EQ(app["phones"][0], 123);
    EXPECT_EQ(app["numb"], "-1");
    EXPECT_EQ(app["cnt"], -1);
    EXPECT_EQ(app["snd_mode"], 0);
    EXPECT_EQ(app["current_mod"], "en");
    EXPECT_EQ(app["langx"], -96);
    EXPECT_EQ(app["langy"], 64);
    EXPECT_EQ(app["scale"], 1);
    EXPECT_EQ(app["font"], "spr_font_dialer");
    EXPECT_EQ(app["font2"], "spr_font_list");
    EXPECT_EQ(dumps[1]["screen"], "room_pk");  // a dump comes before the change
}

// Numbers with a fraction are written alike on every system: seven significant digits, and
// nothing of the residue one maths library leaves where another leaves a different one.
TEST(Runner, TracedNumbersAreWrittenAlikeEverywhere) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {6.0 * std::sin(180 * M_PI / 180.0), "0.0"},  // 7e-16 here, 1e-15 elsewhere
        {-1e-12, "0.0"},
        {0.0, "0.0"},
        {2, "2.0"},
        {404.4f, "404.4"},  // a float's 404.4000244140625
        {-3.856726, "-3.856726"},
        {1.5e-5, "1.5e-05"},
        {123456789.0, "1.234568e+08"},
        {std::nan(""), "null"},
    };
    for (auto& c : cases) EXPECT_EQ(db::traced_number(c.v), c.text) << c.v;
    // Inside objects and arrays too; whole numbers as they are.
    db::json line{{"ev", "state"}, {"x", 1e-14}, {"list", {1.25f, 7, db::json{{"y", 0.1f}}}}};
    EXPECT_EQ(db::trace_text(3, line),
              R"({"f":3,"ev":"state","list":[1.25,7,{"y":0.1}],"x":0.0})");
}
