// The app at rest: a frame that changes nothing is not presented, and the frames the app
// promises quiet (which the desktop loop sleeps through and runs late) do nothing.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim_script.h"
#include "core/util.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "soak/invariants.h"
#include "support/fixture.h"

namespace fs = std::filesystem;
using namespace db;
using dbt::App;

namespace {

// A phone left alone on the main screen, with the real renderer behind the recorded draws.
SimConfig at_rest() {
    SimConfig cfg;
    cfg.screenshots = true;
    cfg.opt.clock = LocalTime{2026, 3, 1, 10, 0, 0};
    return cfg;
}

}  // namespace

TEST(Rest, AFrameWithNothingChangedIsNotPresented) {
    App a(at_rest());
    set_idle_calls(a.g(), false);
    a.boot();
    auto* gfx = dynamic_cast<SdlGraphics*>(a.w->sim->real_gfx());
    ASSERT_NE(gfx, nullptr);
    a.frames(3 * R);  // past the drawer's start-up show
    long long changed = 0, presented = gfx->presented(), unchanged_seen = 0;
    for (int i = 0; i < 20 * R; ++i) {
        const long long before = gfx->presented();
        a.frames(1);
        const bool shown = gfx->presented() != before;
        // The recorded draws and the renderer agree on what changed.
        EXPECT_EQ(shown, a.w->gfx->changed()) << "frame " << a.frame() - 1;
        EXPECT_EQ(shown, gfx->changed()) << "frame " << a.frame() - 1;
        changed += shown;
        unchanged_seen += !shown;
    }
    presented = gfx->presented() - presented;
    EXPECT_EQ(presented, changed);
    // The flickering battery and signal, nothing else: most frames are never drawn.
    EXPECT_LT(presented, 20 * R / 10);
    EXPECT_GT(unchanged_seen, 0);
    // A tap on a key shows again: the key shakes for a few frames.
    const long long before = gfx->presented();
    a.tap(96, 435).frames(5);
    EXPECT_GE(gfx->presented() - before, 5);
}

TEST(Rest, TheWindowUncoveredIsDrawnAgainThoughNothingChanged) {
    App a(at_rest());
    a.boot();
    auto* gfx = dynamic_cast<SdlGraphics*>(a.w->sim->real_gfx());
    ASSERT_NE(gfx, nullptr);
    a.frames(3 * R);
    for (int i = 0; i < 10 * R && a.w->gfx->changed(); ++i) a.frames(1);
    ASSERT_FALSE(a.w->gfx->changed()) << "every frame changed";
    // The window system says the window's picture is gone, as it does for an uncovered one.
    SdlInput in(gfx);
    InputFrame f;
    in.begin(f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    in.apply(e, f);
    const long long before = gfx->presented();
    a.frames(1);
    EXPECT_EQ(gfx->presented(), before + 1);
    a.frames(1);
    if (!a.w->gfx->changed()) EXPECT_EQ(gfx->presented(), before + 1);  // once is enough
}

// Every scenario of tests/traces, played in-process with the promise checked after every
// frame; at rest most frames are promised.
TEST(Rest, EveryScenarioKeepsTheFramesItPromisedQuiet) {
    int scripts = 0;
    for (auto& e : fs::directory_iterator(DIALBEE_SOURCE_DIR "/tests/traces")) {
        std::ifstream in(e.path());
        std::string line;
        SimConfig cfg;
        int frames = 0;
        while (std::getline(in, line)) {
            if (line.rfind("# args:", 0) != 0) continue;
            std::istringstream args(line.substr(7));
            for (std::string a, v; args >> a >> v;) {
                if (a == "--frames") frames = std::stoi(v);
                if (a == "--seed") cfg.seed = static_cast<unsigned>(std::stoul(v));
                if (a == "--platform" && v == "windows") cfg.opt.kind = PlatformKind::windows;
                if (a == "--clock") {
                    LocalTime& t = cfg.opt.clock;
                    std::sscanf(v.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                                &t.minute, &t.second);
                }
            }
        }
        std::ifstream again(e.path());
        std::vector<ScriptEvent> events;
        std::string error;
        if (!read_script(again, events, error)) continue;  // the one that shows a bad line
        ++scripts;
        App a(cfg);
        a.boot();
        ScriptPlayer player(std::move(events));
        dbs::QuietCheck quiet;
        for (int f = 0; f < frames && !a.g().quit_requested(); ++f) {
            player.before_frame(*a.w, f);
            quiet.before_frame(*a.w);
            a.frames(1);
            ASSERT_EQ(quiet.after_frame(*a.w), "") << e.path().filename();
        }
        if (e.path().filename() == "idle.txt") {
            // Left alone for minutes, ringing now and then: still mostly promised.
            EXPECT_GT(quiet.promised(), frames / 2) << e.path().filename();
        }
    }
    EXPECT_GT(scripts, 5);
}
