// The status bar: the battery's charging animation, the clock text and the clock tap.
#include <map>

#include "core/util.h"
#include "phone/obj_bat.h"
#include "phone/obj_clock.h"
#include "phone/obj_signal.h"
#include "phone/phone_fixture.h"

using namespace db;
using phonet::PhoneTest;

namespace {
// Steps the simulated phone frame by frame and checks what the battery and the clock show and
// play. The battery tests share one time scale: k counts frames from the press frame, and the
// tables below say at which k the picture changes or a sound starts. The clock tests read the
// recorded draw calls and sound events instead. Each test calls boot() before it looks up an
// object.
struct StatusBar : PhoneTest {
    // Frame and sounds of the battery in each of the 152 frames from its press on.
    struct Seen {
        int frame;
        std::vector<std::string> sounds;
    };
    std::vector<Seen> watch_battery(int frames) {
        obj_bat& b = *a->first<obj_bat>();
        std::vector<Seen> out;
        // Marked before the press, so that a sound started in the press frame itself lands in
        // entry 0.
        size_t m = a->mark();
        press(b);
        out.push_back({b.frame_index(), sounds_since(m)});
        a->up(0);
        for (int i = 1; i < frames; ++i) {
            // A new mark for each frame keeps every entry to the sounds of its own frame.
            m = a->mark();
            a->frames(1);
            out.push_back({b.frame_index(), sounds_since(m)});
        }
        return out;
    }
};

// The battery's picture and sounds k frames after the press frame.
std::map<int, int> kFrameAt = {{0, 0},   {16, 1},  {31, 2},  {46, 3},  {51, 4},
                               {56, 3},  {61, 4},  {66, 3},  {71, 4},  {86, 2},
                               {101, 1}, {116, 0}};
// A k that is not listed must be silent, so a repeated or late sound fails as well.
std::map<int, std::string> kSoundAt = {{1, "snd_bat1"}, {81, "snd_bat2"}};
}  // namespace

TEST_F(StatusBar, BatteryAnimationShowsItsFramesAndSoundsAtTheirSteps) {
    boot();
    obj_bat& b = *a->first<obj_bat>();
    // Whenever the idle timer runs out during the animation, nothing changes.
    b.set_timer(obj_bat::t_flicker, 40);
    auto seen = watch_battery(152);
    int frame = 0;
    for (int k = 0; k < 152; ++k) {
        // Between the listed changes the last picture holds: k = 50 still expects 3 from 46, and k
        // = 51 expects 4.
        if (kFrameAt.count(k)) frame = kFrameAt[k];
        EXPECT_EQ(seen[k].frame, frame) << "frame " << k << " after the press";
        std::vector<std::string> want;
        if (kSoundAt.count(k)) want.push_back(kSoundAt[k]);
        EXPECT_EQ(seen[k].sounds, want) << "frame " << k << " after the press";
    }
    EXPECT_EQ(b.step, 0);
    EXPECT_TRUE(b.timer_running(obj_bat::t_flicker)) << "the idle flicker resumes at step 0";
    auto played = a->events("sound");
    for (auto& e : played)
        if (e.value("name", "") == "snd_bat1") { EXPECT_EQ(e["prio"], 1); }
}

TEST_F(StatusBar, ASecondPressRestartsTheAnimation) {
    boot();
    obj_bat& b = *a->first<obj_bat>();
    b.set_timer(obj_bat::t_flicker, 10);  // runs out during the first animation and stays off
    press(b);
    release();
    // The press is k = 0 and the release k = 1, so 48 more frames end at k = 49, inside picture
    // 3's span of 46 to 50.
    a->frames(48);
    ASSERT_EQ(b.frame_index(), 3);
    size_t m = a->mark();
    press(b);  // 50 frames after the first
    EXPECT_EQ(b.step, 150);
    EXPECT_EQ(b.frame_index(), 0);
    release();
    EXPECT_EQ(sounds_since(m), std::vector<std::string>{"snd_bat1"});
    // The step was 150 at the press and 149 after the release; 148 more frames leave 1, the last
    // step before the flicker may resume.
    a->frames(148);
    EXPECT_EQ(b.step, 1);
    EXPECT_FALSE(b.timer_running(obj_bat::t_flicker));
    a->frames(1);
    EXPECT_TRUE(b.timer_running(obj_bat::t_flicker));
}

TEST_F(StatusBar, ClockTextIsTheLocalTimeWithTwoDigitsEach) {
    struct Case {
        int h, m;
        const char* text;
    } cases[] = {{0, 0, "00:00"}, {7, 3, "07:03"}, {9, 5, "09:05"}, {23, 59, "23:59"}, {12, 40, "12:40"}};
    for (auto& c : cases) {
        db::SimConfig cfg;
        cfg.opt.clock = LocalTime{2026, 3, 1, c.h, c.m, 0};
        boot(cfg);
        const float sy = a->first<obj_signal>()->y;
        int texts = 0;
        for (auto& call : a->w->gfx->calls) {
            if (call.op != "text" || call.name.find(':') == std::string::npos) continue;
            ++texts;
            EXPECT_EQ(call.name, c.text);
            EXPECT_FLOAT_EQ(call.x, 20);
            EXPECT_FLOAT_EQ(call.y, sy);
            EXPECT_FLOAT_EQ(call.xs, 0.7f);
            EXPECT_FLOAT_EQ(call.ys, 0.7f);
            EXPECT_EQ(call.color.r, 36);
            EXPECT_EQ(call.color.g, 64);
            EXPECT_EQ(call.color.b, 106);
        }
        EXPECT_EQ(texts, 1) << c.text;
    }
}

TEST_F(StatusBar, PressingTheClockTaps) {
    boot();
    wait_drawer_shut();  // out, the drawer keeps the presses left of its edge
    size_t m = a->mark();
    tap<obj_clock>();
    auto ev = a->events_since(m, "sound");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0]["name"], "snd_clock");
    EXPECT_EQ(ev[0]["prio"], 1);
}
