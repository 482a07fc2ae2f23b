// View fitting, deferred calls, files and settings.
#include <filesystem>
#include <fstream>

#include "core/base_kinds.h"
#include "core/obj_bm_timeout.h"
#include "core/util.h"
#include "support/fixture.h"

using namespace db;
using dbt::App;

TEST(ViewFitting, ShapesOfDisplays) {
    struct Case {
        int w, h;
        float view_w, view_left;
    } cases[] = {
        {1080, 1920, 576, 0},   // 9:16
        {900, 2000, 575, 0},    // 9:20, clamped to 575:1024
        {1536, 2048, 768, -96}, // 3:4 tablet
        {769, 1024, 769, -97},  // odd difference floors towards minus infinity
        {600, 800, 768, -96},
    };
    for (auto c : cases) {
        View v = fit_view(576, 1024, c.w, c.h);
        EXPECT_EQ(v.w, c.view_w) << c.w << "x" << c.h;
        EXPECT_EQ(v.left, c.view_left) << c.w << "x" << c.h;
        EXPECT_EQ(v.h, 1024);
        EXPECT_EQ(v.top, 0);
    }
}

TEST(ViewFitting, WindowsUsesTheWindowAndCallScreensTheSecondFrame) {
    SimConfig cfg;
    cfg.opt.kind = PlatformKind::windows;
    cfg.opt.display = DisplayInfo{1080, 1920, 96, 600, 800};
    App a(cfg);
    a.boot();
    EXPECT_EQ(a.g().view.w, 768);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 0);
    a.g().goto_room(Room::room_call);
    a.frames(1);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 1);
    a.g().goto_room(Room::room_main);
    a.frames(1);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 0);
}

TEST(DrawRect, DimsOrUsesTheAlphaSetAndLeavesBlackAtOne) {
    App a;
    a.boot();
    a.frames(1);
    a.w->gfx->calls.clear();
    a.g().ds.alpha = 0.3f;
    draw_rect(a.g(), false);
    draw_rect(a.g(), true);
    ASSERT_EQ(a.w->gfx->calls.size(), 2u);
    EXPECT_FLOAT_EQ(a.w->gfx->calls[0].alpha, 0.3f);
    EXPECT_FLOAT_EQ(a.w->gfx->calls[1].alpha, 0.6f);
    EXPECT_EQ(a.g().ds.alpha, 1);
    EXPECT_EQ(a.g().ds.color, c_black);
}

namespace {
std::vector<std::pair<int, std::vector<int>>> g_fired;  // frame, args
void note_call(Game& g, const std::vector<std::any>& args) {
    std::vector<int> v;
    for (auto& x : args) v.push_back(std::any_cast<int>(x));
    g_fired.emplace_back(g.frame_no(), v);
}
struct timer_probe : Element {
    DB_KIND(timer_probe)
    int fired = -1;
    void on_timer(int n) override { fired = n; }
};
}  // namespace

TEST(DeferredCalls, FireTimingAndOrder) {
    g_fired.clear();
    App a;
    a.boot();
    a.frames(1);
    int r = register_routine(note_call);
    int f = a.frame();
    run_timeout(a.g(), 3, r, {3});
    run_timeout(a.g(), 1, r, {1});
    run_timeout(a.g(), 0, r, {0});
    run_timeout(a.g(), -5, r, {-5});
    a.frames(4);
    ASSERT_EQ(g_fired.size(), 4u);
    EXPECT_EQ(g_fired[0], (std::pair<int, std::vector<int>>{f, {1}}));
    EXPECT_EQ(g_fired[1], (std::pair<int, std::vector<int>>{f, {0}}));
    EXPECT_EQ(g_fired[2], (std::pair<int, std::vector<int>>{f, {-5}}));
    EXPECT_EQ(g_fired[3], (std::pair<int, std::vector<int>>{f + 2, {3}}));
    EXPECT_TRUE(a.g().find_any<obj_bm_timeout>()->list.empty());
}

TEST(DeferredCalls, TwelveArgumentsAtMostAndHandles) {
    g_fired.clear();
    App a;
    a.boot();
    int r = register_routine(note_call);
    std::vector<std::any> args;
    for (int i = 0; i < 13; ++i) args.emplace_back(i);
    std::string h = run_timeout(a.g(), 1, r, args);
    EXPECT_EQ(h.size(), 16u);
    for (char c : h) EXPECT_TRUE(c >= 'a' && c <= 'p');
    a.frames(1);
    ASSERT_EQ(g_fired.size(), 1u);
    EXPECT_EQ(g_fired[0].second.size(), 12u);
}

TEST(DeferredCalls, DroppedOnScreenChangeAndGoneTimerTargetsFireNothing) {
    g_fired.clear();
    App a;
    a.boot();
    int r = register_routine(note_call);
    run_timeout(a.g(), 5, r, {7});
    auto* t = a.g().create<timer_probe>(0, 0);
    run_timeout(a.g(), 2, -(3 + 1), {t->serial});
    auto* gone = a.g().create<timer_probe>(0, 0);
    run_timeout(a.g(), 1, -1, {gone->serial});
    a.g().destroy(gone);
    a.frames(2);
    EXPECT_EQ(t->fired, 3);
    a.g().goto_room(Room::room_list);
    a.frames(10);
    EXPECT_TRUE(g_fired.empty());
}

TEST(DeferredCalls, ResumesASuspendedSchedulerAndFailsWithoutOne) {
    g_fired.clear();
    App a;
    a.boot();
    int r = register_routine(note_call);
    a.g().suspend_all_but(nullptr);
    EXPECT_NE(run_timeout(a.g(), 1, r, {1}), "-1");
    a.frames(1);
    EXPECT_EQ(g_fired.size(), 1u);
    a.g().destroy(a.g().find_any<obj_bm_timeout>());
    a.frames(1);
    EXPECT_EQ(run_timeout(a.g(), 1, r, {1}), "-1");
}

TEST(Files, ReadWriteAndTheOneLineRule) {
    App a;
    a.boot();
    Game& g = a.g();
    EXPECT_EQ(read_file(g, "nothing.dat"), "");
    EXPECT_FALSE(file_exists(g, "nothing.dat"));
    write_file(g, "n.dat", 3);
    EXPECT_EQ(read_file(g, "n.dat"), "3");
    write_file(g, "two.dat", std::string("first\nsecond"));
    EXPECT_EQ(read_file(g, "two.dat"), "first");
    write_file(g, "de/0.wav", std::string("x"));  // a subfolder is made
    EXPECT_TRUE(file_exists(g, "de/0.wav"));
    // No temporary file is left behind by a write.
    for (auto& e : std::filesystem::recursive_directory_iterator(g.p.storage->root()))
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
}

TEST(Files, NamesThatReachOutsideAreRefused) {
    dbt::TempDir outer;
    std::string inner = outer.file("store");
    SimConfig cfg;
    cfg.storage = inner;
    App a(cfg);
    a.boot();
    for (std::string bad : {"../escape.dat", "/tmp/abs.dat", "a\\b.dat", "de/../../x", "..",
                            "C:x.dat", "c:/abs.dat", "de/C:x", "a.dat:stream", "nul",
                            "de/COM1.wav", "Aux.dat", "lpt9", "con /x"}) {
        write_file(a.g(), bad, std::string("no"));
        EXPECT_FALSE(a.g().p.storage->exists(bad)) << bad;
        EXPECT_EQ(read_file(a.g(), bad), "") << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(outer.file("escape.dat")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.dat"));
    // Names that only look alike stay usable.
    for (std::string good : {"nullable.dat", "com10.dat", "de/console.wav", "lpt.ini", "x.aux"}) {
        write_file(a.g(), good, std::string("yes"));
        EXPECT_EQ(read_file(a.g(), good), "yes") << good;
    }
}

TEST(Files, IniDefaultsWritesAndCorruptValues) {
    dbt::TempDir dir;
    SimConfig cfg;
    cfg.storage = dir.path();
    App a(cfg);
    a.boot();
    Game& g = a.g();
    {
        Ini ini(g, "mod.ini");
        EXPECT_EQ(ini.read_real("main", "mode", 0), 0);
        EXPECT_EQ(ini.read_text("main", "lang", "en"), "en");
        ini.write_real("main", "mode", 2);
        ini.write_text("main", "lang", "de");
    }
    Ini back(g, "mod.ini");
    EXPECT_EQ(back.read_real("main", "mode", 0), 2);
    EXPECT_EQ(back.read_text("main", "lang", "en"), "de");
    // Garbage in the file reads as defaults.
    std::ofstream(dir.file("lang.ini")) << "\x01\x02 not an ini\n[main\nmode=abc\n";
    Ini bad(g, "lang.ini");
    EXPECT_EQ(bad.read_text("main", "lang", "en"), "en");
    EXPECT_EQ(bad.read_real("main", "mode", 0), 0);
    std::ofstream(dir.file("mod.ini")) << "[main]\nmode=\"7\"\n";
    a.g().goto_room(Room::room_list);
    a.frames(1);
    a.g().goto_room(Room::room_main);
    a.frames(1);
    EXPECT_EQ(a.app().snd_mode, 0);
}

TEST(Files, ListsRoundTrip) {
    std::vector<std::string> l{"en", "de", "with \"quotes\"", ""};
    std::string line = list_write(l);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(list_read(line), l);
    EXPECT_TRUE(list_read("garbage").empty());
}
