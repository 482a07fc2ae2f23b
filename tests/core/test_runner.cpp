// The scripted runner: the start-up trace, dumps, and the stamps of screen changes.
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
