// Sound modes, the mode key's cycle, turn and icons, and the voice routing.
#include <cmath>

#include "core/util.h"
#include "harness.h"
#include "phone/obj_btn_call.h"
#include "phone/obj_btn_mode.h"
#include "phone/phone_fixture.h"
#include "phone/voice_routing.h"
#include "platform/wav.h"

using namespace db;
using phonet::PhoneTest;

namespace {
struct SoundModes : PhoneTest {
    // A missing key reads as -1, which is no mode, so a mode that was never stored cannot pass for
    // mode 0.
    double stored_mode() { return Ini(g(), "mod.ini").read_real("main", "mode", -1); }
};
}  // namespace

TEST_F(SoundModes, ModeKeyCyclesAndStoresAndKeysSoundInEachMode) {
    boot();
    ASSERT_EQ(a->app().snd_mode, 0);
    struct Step {
        int mode;
        const char* key5, *key0;
    } steps[] = {{2, "en_5", "en_0"}, {1, "snd_5", "snd_0"}, {0, "snd_note5", "snd_note10"},
                 {2, "en_5", "en_0"}};
    // The cycle runs 0, 2, 1, 0; the fourth step goes round to 2 again, so the stored value
    // differs from the starting 0 when the main screen is entered anew below.
    for (auto& s : steps) {
        tap<obj_btn_mode>();
        EXPECT_EQ(a->app().snd_mode, s.mode);
        EXPECT_EQ(stored_mode(), s.mode);
        // Marked after the mode key's tap, so that only the sounds of the two digit keys are
        // compared.
        size_t m = a->mark();
        tap(*key(5));
        tap(*key(0));
        EXPECT_EQ(sounds_since(m), (std::vector<std::string>{s.key5, s.key0})) << s.mode;
    }
    // The next entry of the main screen reads the stored mode back.
    tap<obj_btn_call>();
    a->g().goto_room(Room::room_main);
    a->frames(2);
    EXPECT_EQ(a->app().snd_mode, 2);
}

TEST_F(SoundModes, TurnLastsSeventeenDrawnFramesAndAPressRestartsIt) {
    boot();
    obj_btn_mode& k = *a->first<obj_btn_mode>();
    EXPECT_EQ(k.st, -1);
    press(k);
    std::vector<int> st{k.st};
    release();
    // The press gives 5 and the release moves on one frame, so the loop first sees 10. Its 17
    // readings are 10 to 85 in steps of 5, then -1 for a key at rest.
    for (int i = 0; i < 17; ++i) {
        st.push_back(k.st);
        a->frames(1);
    }
    std::vector<int> want;
    for (int v = 5; v <= 85; v += 5) want.push_back(v);
    want.push_back(-1);
    EXPECT_EQ(st, want);

    press(k);
    release();
    a->frames(3);
    // 5 at the press, 10 after the release, then three frames of 5 each.
    ASSERT_EQ(k.st, 25);
    press(k);
    EXPECT_EQ(k.st, 5) << "a press during the turn starts it again";
    // Three presses in all: the mode moves on at every press, even one that cuts a turn short.
    EXPECT_EQ(a->app().snd_mode, 0) << "0 -> 2 -> 1 -> 0";
}

TEST_F(SoundModes, ModeKeyDrawsThreeIconsStillAndTurning) {
    boot();
    obj_btn_mode& k = *a->first<obj_btn_mode>();
    const float w = k.drawn_w(), h = k.drawn_h();
    struct P {
        float x, y;
    };
    // Screen y grows downwards, so the two lower icons lie h / 6 below the key's centre and the
    // top one h / 8 above it.
    const P left{k.x - w / 4, k.y + h / 6}, right{k.x + w / 4, k.y + h / 6}, top{k.x, k.y - h / 8};
    auto expect_icons = [&](std::vector<std::tuple<int, P, float>> want) {
        // The icons come after the key's own picture.
        auto& calls = a->w->gfx->calls;
        // The list's size stands for "not found": without a key picture key_at cannot be less than
        // first_icon, and missing icons fail the count below.
        size_t key_at = calls.size(), first_icon = calls.size();
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].name == "spr_mode_key" && key_at == calls.size()) key_at = i;
            if (calls[i].name == "spr_mode_icons" && first_icon == calls.size()) first_icon = i;
        }
        EXPECT_LT(key_at, first_icon);
        auto icons = drawn("spr_mode_icons");
        ASSERT_EQ(icons.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            auto [frame, p, sc] = want[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(icons[i].frame, frame);
            EXPECT_NEAR(icons[i].x, p.x, 1e-3);
            EXPECT_NEAR(icons[i].y, p.y, 1e-3);
            EXPECT_NEAR(icons[i].xs, sc, 1e-5);
            EXPECT_NEAR(icons[i].ys, sc, 1e-5);
            EXPECT_EQ(icons[i].angle, 0);
            EXPECT_EQ(icons[i].alpha, 1);
        }
    };
    expect_icons({{2, left, 0.5f}, {1, right, 0.5f}, {0, top, 1}});

    press(k);  // mode 2; the press frame draws st = 5
    release();
    a->frames(4);  // st = 30: s = 0.5
    ASSERT_EQ(k.st, 30);
    auto mid = [](P a, P b) { return P{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // Halfway at st = 30 of 85, so the movement is not proportional to st. Icon 9 shrinks from 1
    // to 0.5 on its way from top to right and is at 0.75; icon 8 grows from left to top; icon 10
    // keeps 0.5 between the lower places.
    expect_icons({{10, mid(right, left), 0.5f}, {9, mid(top, right), 0.75f}, {8, mid(left, top), 0.75f}});

    // From 30 the turn needs 11 frames to reach 85 and one more to end, so 20 leave the key at
    // rest.
    a->frames(20);
    expect_icons({{4, left, 0.5f}, {3, right, 0.5f}, {2, top, 1}});
}

TEST_F(SoundModes, VoiceRoutingTable) {
    boot();
    struct Case {
        const char* lang;
        const char* name;
        bool loop;
        const char* plays;  // sound started, "" for none of its own
        bool looped;
    } cases[] = {
        {"en", "snd_l3", true, "snd_l3", true},    // "d" third: a plain sound, as asked
        {"en", "snd_clock", false, "snd_clock", false},
        {"en", "en_5", true, "en_5", false},       // a voice clip plays once
        {"en", "xx_7", false, "en_7", false},      // its first two letters do not count
        {"EN", "en_5", false, "en_5", false},      // "EN" is built in: the English clip
        {"de", "snd_l3", false, "snd_l3", false},
        {"de", "en_5", false, "", false},          // no built-in clip for a pack language
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.name);
        a->app().current_mod = c.lang;
        size_t m = a->mark();
        audio_play_soun(g(), c.name, 1, c.loop);
        auto ev = a->events_since(m, "sound");
        // Sound events may still be logged here, but none may carry a name.
        if (!*c.plays) {
            for (auto& e : ev) { EXPECT_FALSE(e.contains("name")) << e.dump(); }
            continue;
        }
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].value("name", ""), c.plays);
        // The default is the opposite of what is wanted, so an event without a loop field fails.
        EXPECT_EQ(ev[0].value("loop", !c.looped), c.looped);
        EXPECT_EQ(ev[0].value("prio", 0), 1);
    }
    EXPECT_FALSE(is_voice_clip("snd_5"));
    EXPECT_TRUE(is_voice_clip("ru_5"));
}

TEST_F(SoundModes, InModeTwoKeyFivePlaysThePackWavThenItsOgg) {
    boot();
    a->app().snd_mode = 2;
    auto key5 = [&] {
        size_t m = a->mark();
        tap(*key(5));
        return sounds_since(m);
    };
    a->app().current_mod = "de";
    EXPECT_EQ(color_sound_path(g(), "5"), "de/5.ogg") << "the OGG is taken untested";
    EXPECT_TRUE(key5().empty()) << "neither file: nothing plays";
    // The OGG is stored first and stays when the WAV joins it: the first tap shows the fallback,
    // the next that the WAV is preferred.
    g().p.storage->write("de/5.ogg", dbf::good_ogg());
    EXPECT_EQ(key5(), std::vector<std::string>{"file:de/5.ogg"});
    g().p.storage->write("de/5.wav", wav_bytes(std::vector<int16_t>(2205, 1000), 22050));
    EXPECT_EQ(color_sound_path(g(), "5"), "de/5.wav");
    EXPECT_EQ(key5(), std::vector<std::string>{"file:de/5.wav"});
    // Both German files are still stored, so the built-in clip must come from the language alone.
    a->app().current_mod = "en";
    EXPECT_EQ(key5(), std::vector<std::string>{"en_5"}) << "English is built in";
}
