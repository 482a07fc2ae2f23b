// The runner refuses a bad script line with exit code 2 and the line's number, whatever
// the line holds, and never crashes on one it accepts.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/fixture.h"

namespace {

TEST(RunnerScript, RefusesBadLinesWithTheirNumber) {
    struct Case {
        std::string script;
        int line;
    };
    const std::string good = "0 tap 96 435\n# a comment\n\n";  // lines 1 to 3 are fine
    const Case cases[] = {
        {good + "5 frob\n", 4},
        {good + "-1 tap 5 5\n", 4},
        {good + "99999999999999999999 tap 1 1\n", 4},
        {good + "100000001 dump\n", 4},
        {good + "7\n", 4},
        {good + "1x tap 5 5\n", 4},
        {good + std::string("0\0 tap 5 5\n", 11), 4},  // a NUL byte inside the frame
        {good + std::string("0 tap 5\0junk 5\n", 15), 4},
        {good + "\xff\xfe tap 1 1\n", 4},
        {good + "2 tap 1e300 5\n", 4},  // no float holds it
        {good + "2 tap 5 -1e7\n", 4},
        {good + "2 down 0 nan 5\n", 4},
        {good + "2 move 1 inf 5\n", 4},
        {good + "2 down 5 1 1\n", 4},
        {good + "2 down -1 1 1\n", 4},
        {good + "2 up 0 1\n", 4},
        {good + "2 tap 1,5 3\n", 4},
        {good + "2 tap 5 5 5\n", 4},
        {good + "2 back now\n", 4},
        {good + "2 network maybe\n", 4},
        {good + "2 push register\n", 4},
        {good + "2 push shout x\n", 4},
        {good + "2 record -1\n", 4},
        {good + "2 record 1e30\n", 4},  // a recording that no memory holds
        {good + "2 record 301\n", 4},
        {good + "2 goto room_nowhere\n", 4},
        {good + "2 display\n", 4},
        {good + "2 display 1x1\n", 4},
        {good + "2 display 1920x1080@nan\n", 4},
        {good + "2 display 1920x1080 96\n", 4},
        {good + "5-3/1 dump\n", 4},  // ends before it starts
        {good + "2-9/0 dump\n", 4},
        {good + "2-9 dump\n", 4},
        {good + "2/3 dump\n", 4},
        {good + "2-/3 dump\n", 4},
        {good + "2-100000001/3 dump\n", 4},
        {good + "2-9/-3 dump\n", 4},
        {good + "2-9/3x dump\n", 4},
        {good + "2 key\n", 4},
        {good + "2 key 10\n", 4},
        {good + "2 key a\n", 4},
        {good + "2 key enter 5\n", 4},
        {"0 tap 1 1\n1 tap 2 2\n2 tap 3 3\n3 tap 4 4\n4 tap 5 5\n5 tap 6\n", 6},
    };
    for (const auto& c : cases) {
        auto r = dbt::run_sim(c.script, {"--frames", "3"});
        EXPECT_EQ(r.code, 2) << c.script;
        EXPECT_NE(r.err.find("script line " + std::to_string(c.line) + ":"), std::string::npos)
            << c.script << " -> " << r.err;
    }
}

// A tour makes the folder it is given, and says why when it cannot.
TEST(RunnerScript, TourMakesItsFolderOrSaysWhyNot) {
    dbt::TempDir dir;
    const std::string made = dir.file("shots/new");
    auto r = dbt::run_sim("", {"--tour", made});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(made + "/01_room_main.png"));
    { std::ofstream(dir.file("plain")) << "a file"; }
    r = dbt::run_sim("", {"--tour", dir.file("plain/shots")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot make the folder " + dir.file("plain/shots")), std::string::npos) << r.err;
}

// A display that no screen can be is refused before anything runs, with what it takes; the
// sizes at the limits run.
TEST(RunnerScript, RefusesDisplaysNoScreenCanBe) {
    const std::string bad[] = {
        "1080x1920@nan", "1080x1920@inf", "1080x1920@-480", "1080x1920@1e3", "1080x1920@",
        "1080x1920@0", "1080x1920@2001", "1080x1920@49", "1080x1920junk", "1080x1920@480junk",
        "4294967297x1", "1080x4294967297", "99999999999999999999x1920", "1080", "x1920",
        "1080x", "-1080x1920", "+1080x1920", " 1080x1920", "1080x 1920", "1080.5x1920",
        "119x1920", "1080x16385", "16384x4095", "480x1921", "1080@480x1920", "1080x1920@96@96",
        "1080x1920x5"};
    for (const auto& d : bad) {
        auto r = dbt::run_sim("0 dump\n", {"--display", d});
        EXPECT_EQ(r.code, 2) << d;
        EXPECT_TRUE(r.lines.empty()) << d;
        EXPECT_NE(r.err.find("--display"), std::string::npos) << d << " -> " << r.err;
        EXPECT_NE(r.err.find("WxH[@DPI]"), std::string::npos) << d << " -> " << r.err;
    }
    const std::string good[] = {"120x120", "16384x4096", "4096x16384@50", "480x1920@2000",
                                "1536x2048@264.5", "1080x1920"};
    for (const auto& d : good) {
        auto r = dbt::run_sim("0 dump\n", {"--display", d});
        EXPECT_EQ(r.code, 0) << d << " -> " << r.err;
        EXPECT_EQ(r.events("state").size(), 1u) << d;
    }
}

// "display" changes the display's size in the frame of its line: the view is fitted again
// there, the drawer keeps its place by the view's edge and the banner moves in that frame
// (out of sight here: the phone's 150-pixel banner would cover the status bar of a display
// 1080 pixels high, and the view leaves no room beside the layout); the elements keep theirs.
TEST(RunnerScript, DisplayLineFitsTheViewAgainInItsFrame) {
    auto r = dbt::run_sim("200 dump\n201 display 1920x1080@96\n201 dump\n");
    ASSERT_EQ(r.code, 0) << r.err;
    int fitted = -1;
    for (auto& l : r.events("debug"))
        if (l["text"] == "view left=-623 top=0") fitted = l["f"];
    EXPECT_EQ(fitted, 201);
    auto banner = r.events("banner");
    ASSERT_FALSE(banner.empty());
    EXPECT_EQ(banner.back()["f"], 201);
    EXPECT_EQ(banner.back()["y"], -1);
    auto states = r.events("state");
    ASSERT_EQ(states.size(), 2u);
    const auto& before = states[0]["elements"];
    const auto& after = states[1]["elements"];
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < after.size(); ++i) {
        const std::string kind = after[i]["kind"];
        const bool by_edge = kind == "obj_panel" || kind == "obj_pk" || kind == "obj_ch_lang";
        EXPECT_EQ(after[i]["x"].get<float>(), before[i]["x"].get<float>() - (by_edge ? 623 : 0)) << kind;
        EXPECT_EQ(after[i]["y"], before[i]["y"]) << kind;
    }
}

// Lines at the edges of what is allowed run to the end: far-off positions, the longest
// recording, a recording stopped at once.
TEST(RunnerScript, RunsLinesAtTheLimits) {
    auto r = dbt::run_sim(
        "0 tap 1e6 -1e6\n"
        "2 down 4 -0 1e-400\n"
        "3 up 4\n"
        "4 record 300\n"
        "5 goto room_rec\n"
        "20 back\n"
        "21 record 0\n"
        "22 goto room_rec\n"
        "24 back\n"
        "30 dump\n");
    EXPECT_EQ(r.code, 0) << r.err;
    auto states = r.events("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["screen"], "room_main");
    EXPECT_GE(r.events("rec").size(), 4u);
}

// A line "A-B/N" runs at A, A+N, ... up to B, and in script order with the other lines of
// each of those frames: a later tap of a frame is the one the key sees.
TEST(RunnerScript, RepeatedLinesRunEveryNFramesInScriptOrder) {
    for (bool repeat_first : {true, false}) {
        SCOPED_TRACE(repeat_first ? "repeated line first" : "single line first");
        // Keys 2 and 3: key 1 lies under the drawer while it stands out at start.
        const std::string repeat = "0-8/4 tap 288 435\n", once = "4 tap 480 435\n";
        auto r = dbt::run_sim((repeat_first ? repeat + once : once + repeat) + "3-9/3 dump\n");
        ASSERT_EQ(r.code, 0) << r.err;
        std::vector<int> dumped;
        for (auto& s : r.events("state")) dumped.push_back(s["f"]);
        EXPECT_EQ(dumped, (std::vector<int>{3, 6, 9}));
        std::map<int, std::string> sound;
        for (auto& s : r.events("sound")) sound.emplace(s["f"].get<int>(), s.value("name", ""));
        ASSERT_TRUE(sound.count(0) && sound.count(4) && sound.count(8)) << r.lines.size();
        EXPECT_EQ(sound[0], sound[8]);
        EXPECT_EQ(sound[4] == sound[0], !repeat_first) << sound[4];
    }
}

}  // namespace
