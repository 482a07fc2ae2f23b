// The platform seam: the frame pacing every backend shares, the HTTP client of a backend
// that has none, and the asset folder.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/frame_pacer.h"
#include "platform/assets.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using namespace db;

// Frames fall due one tick apart; after a stall at most four run back to back and the rest
// of the backlog is dropped, so the app never races.
TEST(FramePacer, OneFramePerTickAndAtMostFourToCatchUp) {
    FramePacer p(10, 100);
    struct Step {
        double now;
        int frames;
        double next;
    } steps[] = {
        {100, 1, 110},  // the first frame is due at once
        {105, 0, 110},
        {110, 1, 120},
        {131, 2, 140},  // a little late: both frames that fell due
        {500, 4, 510},  // a stall: four frames, the backlog dropped
        {509, 0, 510},
        {510, 1, 520},
    };
    for (const auto& s : steps) {
        auto d = p.due(s.now);
        EXPECT_EQ(d.normal, s.frames) << "at " << s.now;
        EXPECT_EQ(d.late, 0) << "at " << s.now;
        EXPECT_EQ(p.next(), s.next) << "at " << s.now;
    }
}

// Frames the app promised quiet may be slept through: the loop sleeps until the first frame
// that is not, then every quiet frame runs late (all of them, since timers count frames)
// before it. Input ends the promise at the frame due when it came.
TEST(FramePacer, QuietFramesAreSleptThroughAndAllRunLate) {
    FramePacer p(10, 100);
    EXPECT_EQ(p.due(100).normal, 1);
    p.quiet(50);  // frames due at 110 .. 600
    EXPECT_EQ(p.wake(), 610);
    struct Step {
        double now;
        int late, normal;
        double wake;
    } steps[] = {
        {300, 20, 0, 610},  // an early look (the browser's frames): what is due, run late
        {609, 30, 0, 610},
        {610, 0, 1, 620},   // the first frame not promised
    };
    for (const auto& s : steps) {
        auto d = p.due(s.now);
        EXPECT_EQ(d.late, s.late) << "at " << s.now;
        EXPECT_EQ(d.normal, s.normal) << "at " << s.now;
        EXPECT_EQ(p.wake(), s.wake) << "at " << s.now;
    }
    // Overslept: the quiet frames all run, then at most four more, the rest dropped.
    p.quiet(10);
    auto d = p.due(2000);
    EXPECT_EQ(d.late, 10);
    EXPECT_EQ(d.normal, 4);
    EXPECT_EQ(p.next(), 2010);
    // Woken by input at 2055: the frames due by then run late, the next one is normal.
    p.quiet(100);
    p.woken(2055);
    EXPECT_EQ(p.wake(), 2060);
    d = p.due(2055);
    EXPECT_EQ(d.late, 5);
    EXPECT_EQ(d.normal, 0);
    EXPECT_EQ(p.due(2060).normal, 1);
    // Woken before anything fell due: nothing is promised any more.
    p.quiet(100);
    p.woken(2061);
    EXPECT_EQ(p.wake(), 2070);
}

// A backend without an HTTP client still starts (the ads controller asks the server at
// once) and every request fails at the next poll as a refused connection does.
TEST(NoHttpClient, EveryRequestFailsAtTheNextPollWithTheUsualNotification) {
    SimConfig cfg;
    cfg.real_http = false;
    cfg.opt.network = true;
    cfg.kids_store = 0;  // the variant whose ads controller asks the server at start
    dbt::App a(cfg);
    a.boot();
    a.frames(3);
    auto sent = a.events("http"), done = a.events("http_done");
    ASSERT_FALSE(sent.empty());
    ASSERT_EQ(done.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(done[i]["handle"], sent[i]["handle"]);
        EXPECT_EQ(done[i]["url"], sent[i]["url"]);
        EXPECT_EQ(done[i]["status"], -1);
        EXPECT_FALSE(done[i].contains("code"));
        // Failed in the deliveries of the frame that sent it, or of the next one when it
        // was sent from a delivery.
        int late = done[i]["f"].get<int>() - sent[i]["f"].get<int>();
        EXPECT_TRUE(late == 0 || late == 1) << late;
    }
    EXPECT_NE(sent[0].value("url", "").find("adsrv.php"), std::string::npos);
}

TEST(Assets, ReadByPlainNamesOnlyAndNeverFromTheCurrentFolderByChance) {
    dbt::TempDir dir;
    fs::create_directories(dir.file("sounds"));
    std::ofstream(dir.file("sprites.json")) << "{}";
    std::ofstream(dir.file("sounds/a.wav")) << "RIFF";
    std::ofstream(dir.file("secret.txt")) << "outside";
    fs::create_directories(dir.file("inner"));
    Assets assets(dir.file("inner"));
    std::ofstream(dir.file("inner/sprites.json")) << "{\"x\": 1}";
    EXPECT_EQ(assets.read("sprites.json"), "{\"x\": 1}");
    EXPECT_FALSE(assets.read("missing.svg"));
    for (const char* bad : {"../secret.txt", "/etc/hostname", "a\\..\\b", "", "C:/x", "sounds/../../secret.txt"})
        EXPECT_FALSE(assets.read(bad)) << bad;

    Assets outer(dir.path());
    EXPECT_EQ(outer.read("sounds/a.wav"), "RIFF");

    // Nothing beside this test program: found nowhere, it reads nothing, not even the
    // manifest that lies in the current folder.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Assets none;
    EXPECT_FALSE(none.found());
    EXPECT_FALSE(none.read("sprites.json"));
    ASSERT_EQ(chdir(old), 0);
}
