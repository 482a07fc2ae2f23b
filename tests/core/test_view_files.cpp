// View fitting, deferred calls, files and settings.
#include <filesystem>
#include <fstream>

#include "core/base_kinds.h"
#include "core/obj_bm_timeout.h"
#include "core/util.h"
#include "parents/obj_panel.h"
#include "support/fixture.h"
#include "support/picture.h"

using namespace db;
using dbt::App;

// The height is 1024 in each case and the width follows the display's shape: 1536x2048 gives 1024
// * 1536 / 2048 = 768. The left edge centres the 576 layout in it: (576 - 768) / 2 = -96, while
// for 769 the half of -193 is -96.5 and becomes -97.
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
    // The last two numbers are the window. 600x800 makes the view 1024 * 600 / 800 = 768 wide; the
    // 1080x1920 display would have made it 576, so the width tells which of the two was used.
    cfg.opt.display = DisplayInfo{1080, 1920, 96, 600, 800};
    App a(cfg);
    a.boot();
    EXPECT_EQ(a.g().view.w, 768);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 0);
    a.g().goto_room(Room::room_call);
    // The change of screen takes a frame, so the new background is looked up only after one has
    // run.
    a.frames(1);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 1);
    a.g().goto_room(Room::room_main);
    a.frames(1);
    EXPECT_EQ(a.first<obj_bg>()->frame_index(), 0);
}

// On every screen and display shape the app's own background reaches the view's edges: no
// pixel of the outermost columns is the black the frame starts from. On the phone screen
// the covers reach them too, and the drawer opens at the left edge.
TEST(ViewFitting, EveryScreenFillsTheViewToItsEdges) {
    struct Shape {
        int w, h;
        float dpi;
    } shapes[] = {{2048, 1536, 264}, {1920, 1080, 96}, {1080, 1920, 480}, {1536, 2048, 264},
                  {720, 1280, 320}};
    dbt::TempDir dir;
    const std::string file = dir.file("shot.png");
    for (auto sh : shapes) {
        SimConfig cfg;
        cfg.opt.display = DisplayInfo{sh.w, sh.h, sh.dpi, sh.w, sh.h};
        cfg.screenshots = true;
        App a(cfg);
        a.boot();
        a.frames(30);  // the drawer stands out at start
        // Rooms count from 1, and the first is the one the app boots into, so it is looked at
        // without a change of screen and with the drawer still out.
        for (int r = 1; r <= kRooms; ++r) {
            const auto room = static_cast<Room>(r);
            if (r > 1) {
                a.g().goto_room(room);
                a.frames(3);
            }
            const std::string what = std::to_string(sh.w) + "x" + std::to_string(sh.h) + " " +
                                     room_name(a.room());
            SCOPED_TRACE(what);
            ASSERT_TRUE(a.w->gfx->screenshot(file));
            dbt::Png png(file);
            // The shot has one column per layout unit, so columns 0 and w - 1 are the view's
            // outermost ones and need no scaling.
            ASSERT_EQ(png.w(), static_cast<int>(a.g().view.w));
            int black = 0;
            for (int x : {0, png.w() - 1})
                for (int y = 0; y < png.h(); ++y) {
                    const dbt::Rgb c = png.at(x, y);
                    // A pixel counts as black when its brightest channel is under 8, so (0, 0, 7)
                    // counts and a dark but coloured (0, 0, 40) does not.
                    black += std::max({c.r, c.g, c.b}) < 8;
                }
            EXPECT_EQ(black, 0);
            if (r == 1) {
                for (int x : {0, png.w() - 1}) {
                    // Honey is sampled 28 rows from the top and grass 5 rows from the bottom. Both
                    // are judged by how their channels compare, not by exact values, so small
                    // shifts in the artwork pass.
                    const dbt::Rgb honey = png.at(x, 28), grass = png.at(x, png.h() - 5);
                    EXPECT_GT(honey.r - honey.b, 80) << "top cover at column " << x;
                    EXPECT_TRUE(grass.g > grass.r && grass.g > grass.b) << "grass at column " << x;
                }
                const auto* panel = a.first<obj_panel>();  // out, from the view's left edge
                ASSERT_NE(panel, nullptr);
                // At 1536x2048 the view starts at -96, so the drawer held out stands at 67.
                EXPECT_EQ(panel->x, a.g().view.left + 163);
            }
        }
    }
}

// A change of the display's size fits the view again in the frame it is reported, as a
// screen start does: every element keeps its place in layout units, the drawer and its
// buttons theirs by the view's left edge, and a banner in place moves to the new top centre,
// or out of sight where it would cover the status bar (a phone's banner, 150 pixels high, on
// a desktop's landscape display: Banner.NeverCoversTheAppsControls).
TEST(ViewFitting, AResizeFitsTheViewAtOnceAndEveryElementKeepsItsPlace) {
    App a;
    a.boot();
    a.frames(30);  // the drawer is held out at start
    struct Place {
        std::string kind;
        float x, y;
    };
    // Copies the values out instead of keeping the elements, so a list taken before the resize
    // still holds the old places after it. The two lists are compared index by index, which relies
    // on the same elements coming in the same order.
    auto places = [&] {
        std::vector<Place> out;
        for (Element* e : a.g().snapshot()) out.push_back({e->kind(), e->x, e->y});
        return out;
    };
    auto rides_with_the_drawer = [](const std::string& k) {
        return k == "obj_panel" || k == "obj_pk" || k == "obj_ch_lang";
    };
    // The widths expected here are rounded up: 1024 * 1920 / 1080 is 1820.4 and gives 1821, whose
    // left edge is (576 - 1821) / 2 = -622.5, floored to -623.
    struct Step {
        DisplayInfo d;
        float view_w, left;
        bool top_centre;
    } steps[] = {{{1920, 1080, 96, 1920, 1080}, 1821, -623, false},
                 {{2048, 1536, 264, 2048, 1536}, 1366, -395, false},
                 {{1080, 1920, 480, 1080, 1920}, 576, 0, true},  // back in portrait
                 {{1536, 2048, 264, 1536, 2048}, 768, -96, true}};
    // The drawer is out only from the start-up show, so the round with it out has to come first.
    // The second round begins on the display the first one ended with.
    for (int held : {1, 0}) {
        if (!held) a.frames(3 * R);  // the drawer has shut
        for (const auto& st : steps) {
            SCOPED_TRACE(std::to_string(st.d.w) + "x" + std::to_string(st.d.h) +
                         (held ? " drawer out" : " drawer shut"));
            const auto before = places();
            // Needed for the drawer's shift, which is the difference of the two left edges: from
            // -623 to -395 it and its buttons move by 228, and everything else by 0.
            const float old_left = a.g().view.left;
            const size_t mark = a.mark();
            // The display takes its new size before the resize is reported, so the frame that
            // handles the report already finds it.
            a.w->sys->set_display(st.d);
            a.w->input->resize();
            a.frames(1);
            EXPECT_EQ(a.g().view.w, st.view_w);
            EXPECT_EQ(a.g().view.left, st.left);
            EXPECT_EQ(a.g().view.h, 1024);
            EXPECT_TRUE(a.has_debug("view left=" + to_text(st.left) + " top=0"));
            const auto after = places();
            ASSERT_EQ(after.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                const float shift = rides_with_the_drawer(after[i].kind) ? st.left - old_left : 0;
                EXPECT_EQ(after[i].x, before[i].x + shift) << after[i].kind;
                EXPECT_EQ(after[i].y, before[i].y) << after[i].kind;
            }
            EXPECT_EQ(a.first<obj_panel>()->x, st.left + (held ? 163 : 0));
            auto moves = a.events_since(mark, "banner");
            if (dbt::kids_pass()) {  // the kids-store variant has no banner to move
                EXPECT_TRUE(moves.empty());
                continue;
            }
            ASSERT_EQ(moves.size(), 1u);
            // Out of sight is written as -1 for both x and y; a banner that fits has y 0.
            EXPECT_EQ(moves[0]["y"], st.top_centre ? 0 : -1);
            // Banner places are in display pixels, not layout units, so the centre comes from the
            // display's width and not from the view's.
            EXPECT_EQ(moves[0]["x"].get<int>(),
                      st.top_centre ? (st.d.w - a.w->platform.banner->width()) / 2 : -1);
        }
    }
    // No report, no fitting.
    const size_t mark = a.mark();
    a.frames(5);
    // Searching backwards from position 0 tests only the start of the text: npos means the line
    // does not begin with these words.
    for (auto& l : a.events_since(mark, "debug"))
        EXPECT_EQ(l["text"].get<std::string>().rfind("view left", 0), std::string::npos);
}

TEST(DrawRect, CoversTheWholeViewInBlackAtTheAlphaGiven) {
    App a;
    a.boot();
    a.frames(1);
    // The view is set by hand, away from the layout's origin, so that a rectangle drawn from 0 or
    // by width alone would show. The calls recorded by the frame before are then cleared.
    a.g().view = View{-96, 0, 768, 1024};
    a.w->gfx->calls.clear();
    draw_rect(a.g(), 0.3f);
    draw_rect(a.g(), kDim);
    ASSERT_EQ(a.w->gfx->calls.size(), 2u);
    EXPECT_FLOAT_EQ(a.w->gfx->calls[0].alpha, 0.3f);
    EXPECT_FLOAT_EQ(a.w->gfx->calls[1].alpha, 0.6f);
    for (auto& c : a.w->gfx->calls) {
        EXPECT_EQ(c.op, "rect");
        EXPECT_EQ(c.color, c_black);
        EXPECT_FLOAT_EQ(c.x, -96);
        EXPECT_FLOAT_EQ(c.y, 0);
        // -96 + 768 = 672: the recorded w and h are coordinates here, not sizes.
        EXPECT_FLOAT_EQ(c.w, 672);  // the far corner
        EXPECT_FLOAT_EQ(c.h, 1024);
    }
}

namespace {
std::vector<std::pair<int, std::vector<int>>> g_fired;  // frame, args
// Every argument must be an int, since any_cast throws on another type. The list it fills outlives
// a test, so each test clears it first.
void note_call(Game& g, const std::vector<std::any>& args) {
    std::vector<int> v;
    for (auto& x : args) v.push_back(std::any_cast<int>(x));
    g_fired.emplace_back(g.frame_no(), v);
}
// Keeps the number of the last timer that fired on it; -1 means none has.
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
    // The number of the frame that runs next. Delays of 1, 0 and -5 all fire in it, in the order
    // they were asked for, and a delay of 3 fires two frames later, though it was asked for first.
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
    EXPECT_TRUE(a.g().scheduler.entries().empty());
}

TEST(DeferredCalls, TwelveArgumentsAtMostAndHandles) {
    g_fired.clear();
    App a;
    a.boot();
    int r = register_routine(note_call);
    std::vector<std::any> args;
    // One argument more than a call carries: the thirteenth is dropped and the call still fires.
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
    // A negative routine stands for a timer: -(n + 1) calls on_timer(n) on the element whose
    // serial is the argument. So -4 is timer 3, and -1 below is timer 0.
    run_timeout(a.g(), 2, -(3 + 1), {t->serial});
    auto* gone = a.g().create<timer_probe>(0, 0);
    run_timeout(a.g(), 1, -1, {gone->serial});
    // The element goes before its call is due; the serial then finds nobody and the call passes
    // without effect.
    a.g().destroy(gone);
    a.frames(2);
    EXPECT_EQ(t->fired, 3);
    // Two of the five frames asked for have passed, so the call with 7 is still waiting. The ten
    // frames after the change would be enough for it to fire.
    a.g().goto_room(Room::room_list);
    a.frames(10);
    EXPECT_TRUE(g_fired.empty());
}

TEST(DeferredCalls, ResumesASuspendedSchedulerAndFailsWithoutOne) {
    g_fired.clear();
    App a;
    a.boot();
    int r = register_routine(note_call);
    // Suspends everything, the scheduler included, yet the call below gets a handle and fires in
    // the next frame.
    a.g().suspend_all_but(nullptr);
    EXPECT_NE(run_timeout(a.g(), 1, r, {1}), "-1");
    a.frames(1);
    EXPECT_EQ(g_fired.size(), 1u);
    a.g().destroy(a.g().find_any<obj_bm_timeout>());
    a.frames(1);
    // With no scheduler element left, "-1" comes back in place of a handle.
    EXPECT_EQ(run_timeout(a.g(), 1, r, {1}), "-1");
}

TEST(Files, ReadWriteAndTheOneLineRule) {
    App a;
    a.boot();
    Game& g = a.g();
    // A missing file reads as empty text and not as an error, so file_exists is what tells that it
    // is missing.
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
    // The storage lies one level inside the temporary folder, so a name that climbs out by one
    // step would land where the test can look for it.
    std::string inner = outer.file("store");
    SimConfig cfg;
    cfg.storage = inner;
    App a(cfg);
    a.boot();
    for (std::string bad : {"../escape.dat", "/tmp/abs.dat", "a\\b.dat", "de/../../x", "..",
                            "C:x.dat", "c:/abs.dat", "de/C:x", "a.dat:stream", "nul",
                            "de/COM1.wav", "Aux.dat", "lpt9", "con /x"}) {
        // A refused write throws nothing and a refused read gives empty text. Device names are
        // refused in any letter case, with an extension, and as a folder with a trailing space.
        write_file(a.g(), bad, std::string("no"));
        EXPECT_FALSE(a.g().p.storage->exists(bad)) << bad;
        EXPECT_EQ(read_file(a.g(), bad), "") << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(outer.file("escape.dat")));
    // Holds only if nothing else has left a file of this name on the machine.
    EXPECT_FALSE(std::filesystem::exists("/tmp/abs.dat"));
    // Names that only look alike stay usable.
    for (std::string good : {"nullable.dat", "com10.dat", "de/console.wav", "lpt.ini", "x.aux"}) {
        // A device name counts only as the whole part before the dot, with a single digit where it
        // takes one: com10 and lpt are ordinary names, and so is aux as an extension.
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
        // The block ends this Ini before the file is opened again, so the values read back have to
        // come from what was stored.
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
    // The app is already on the main screen, so it leaves and returns to start that screen anew
    // with the file in place. The 7 is well-formed but is not taken as a mode.
    a.g().goto_room(Room::room_list);
    a.frames(1);
    a.g().goto_room(Room::room_main);
    a.frames(1);
    EXPECT_EQ(a.app().snd_mode, 0);
}

TEST(Files, ListsRoundTrip) {
    std::vector<std::string> l{"en", "de", "with \"quotes\"", ""};
    std::string line = list_write(l);
    // The list must stay on one line because read_file gives back only the first line of a file.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(list_read(line), l);
    EXPECT_TRUE(list_read("garbage").empty());
}
