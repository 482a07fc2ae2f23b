// The app at rest: a frame that changes nothing is not presented, and the frames the app
// promises quiet (which the desktop loop sleeps through and runs late) do nothing.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim_script.h"
#include "core/util.h"
#include "langpacks/family_pack.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/wav.h"
#include "recorder/obj_voice_btn.h"
#include "recorder/obj_voice_rec.h"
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

// The kinds that count frames towards something of their own keep their promises: the play
// clock up to the goodnight call and over midnight on the sleeping phone, and a take of a
// digit whose meter follows a microphone that hears a voice.
TEST(Rest, ThePlayClockAndTheFamilysRecorderKeepTheirPromises) {
    enum class Run { bedtime, take };
    for (Run run : {Run::bedtime, Run::take}) {
        SCOPED_TRACE(static_cast<int>(run));
        dbt::TempDir d;
        std::ofstream(d.file("mod.ini")) << "[main]\nidle=\"0\"\nlimit=\"10\"\n";
        std::ofstream(d.file("play.ini"))
            << "[today]\nday=\"2026-01-31\"\nplayed=\"570\"\nallowed=\"600\"\n";
        SimConfig cfg;
        cfg.storage = d.path();
        cfg.opt.clock = LocalTime{2026, 1, 31, 23, 59, 0};
        if (run == Run::take) {
            // A hum from a quarter to three quarters of each second.
            std::vector<int16_t> hum(4 * 22050, 0);
            for (size_t i = 0; i < hum.size(); ++i)
                if (i % 22050 > 5500 && i % 22050 < 16500)
                    hum[i] = static_cast<int16_t>(9000 * std::sin(0.09 * static_cast<double>(i)));
            const std::string mic = d.file("mic.wav");
            std::ofstream(mic, std::ios::binary) << wav_bytes(hum, 22050);
            cfg.opt.microphone = mic;
            cfg.opt.clock.hour = 10;
        }
        App a(cfg);
        a.boot();
        dbs::QuietCheck quiet;
        auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                quiet.before_frame(*a.w);
                a.frames(1);
                ASSERT_EQ(quiet.after_frame(*a.w), "") << "frame " << a.frame() - 1;
            }
        };
        auto tap = [&](float x, float y) {
            a.w->input->down(0, x, y);
            step(1);
            a.w->input->up(0, x, y);
            step(1);
        };
        const size_t m = a.mark();
        if (run == Run::bedtime) {
            step(3 * R);  // the drawer's start-up show
            const long long promised = quiet.promised();
            step(25 * R);
            ASSERT_EQ(a.room(), Room::room_main);
            EXPECT_GT(quiet.promised() - promised, 20 * R);  // the phone at rest, the clock counting
            step(4 * R);
            ASSERT_EQ(a.room(), Room::room_incoming);  // 30 s played
            step(60 * R);  // the call, the sleeping phone, midnight
            EXPECT_EQ(a.room(), Room::room_sleep);
            bool new_day = false;
            for (auto& l : a.events_since(m, "debug"))
                new_day |= l.value("text", "") == "play time: a new day";
            EXPECT_TRUE(new_day);
            tap(288, 300);
            step(1);
            EXPECT_EQ(a.room(), Room::room_main);  // the first touch of a new day wakes it
        } else {
            a.g().goto_room(Room::room_voice);
            step(3);
            auto* rec = a.first<obj_voice_rec>();
            ASSERT_NE(rec, nullptr);
            ASSERT_EQ(rec->mic, obj_voice_rec::mic_ready);
            const obj_voice_btn* record = nullptr;
            a.g().each<obj_voice_btn>([&](obj_voice_btn& b) {
                if (b.what == obj_voice_btn::record) record = &b;
            });
            ASSERT_NE(record, nullptr);
            tap(record->x, record->y);
            step(static_cast<int>(obj_voice_rec::kCountFrom * obj_voice_rec::kCountStep +
                                  obj_voice_rec::kTake) + 2 * R);
            EXPECT_EQ(a.first<obj_voice_rec>()->stage, obj_voice_rec::idle);
            EXPECT_TRUE(a.g().p.storage->exists(family_file(0)));
        }
    }
}
