// The outgoing call: the sequence's sound times from the sounds' lengths, the fade-in,
// hang-up by tap and by the back key, silence on leaving.
#include <cmath>
#include <fstream>

#include "calls/calls_fixture.h"
#include "calls/obj_btn_hang.h"
#include "core/game.h"

using namespace db;
using callst::CallsTest;
using callst::kCallEnd;
using callst::kClick;
using callst::kVoice;

namespace {

int frames_for(double seconds, int extra) { return static_cast<int>(std::ceil(seconds * R + extra - 1e-9)); }

struct Call : CallsTest {
    obj_btn_hang& hang() { return *first<obj_btn_hang>(); }
    bool drawn(const std::string& sprite) {
        for (auto& c : a->w->gfx->calls)
            if (c.op == "sprite" && c.name == sprite) return true;
        return false;
    }
    // Runs until frame f of the trace's numbering is the next to run.
    void run_to(int f) { a->frames(f - a->frame()); }
};

// What an outgoing call sounds like, from a trace: the frames of each step.
struct Steps {
    int ring = -1, ring_stop = -1, click = -1, voice1 = -1, voice2 = -1, tone = -1, main = -1;
};
Steps steps_of(const std::vector<json>& lines, const std::string& voice) {
    Steps s;
    std::vector<int> voices;
    for (auto& l : lines) {
        const std::string ev = l.value("ev", ""), name = l.value("name", "");
        const int f = l["f"].get<int>();
        if (ev == "sound" && name == "snd_calling") s.ring = f;
        if (ev == "sound_stop" && name == "snd_calling") s.ring_stop = f;
        if (ev == "sound" && name == "snd_receiver" && s.click < 0) s.click = f;
        if (ev == "sound" && name == voice) voices.push_back(f);
        if (ev == "sound" && name == "snd_call_end") s.tone = f;
        if (ev == "screen" && name == "room_main" && s.ring >= 0) s.main = f;
    }
    if (voices.size() == 2) {
        s.voice1 = voices[0];
        s.voice2 = voices[1];
    }
    return s;
}

void expect_sequence(const Steps& s, int entered, double voice, double tone) {
    EXPECT_EQ(s.ring, entered);
    // The ring-back's 5 x R frames count from the frame the screen was asked for.
    EXPECT_EQ(s.click, entered - 1 + 5 * R);
    EXPECT_EQ(s.ring_stop, s.click);
    EXPECT_EQ(s.voice1 - s.click, 35);
    EXPECT_EQ(s.voice2 - s.voice1, frames_for(voice, 10));
    EXPECT_EQ(s.tone - s.voice2, frames_for(voice, 30));
    EXPECT_EQ(s.main - s.tone, frames_for(tone, 15) + 1);  // the screen comes the frame after
}

}  // namespace

TEST_F(Call, SequenceTimesFollowTheSoundLengths) {
    open(Room::room_call, 4);
    a->frames(5 * R + 2 * 2 * R + 200);
    const Steps s = steps_of(a->lines(), "snd_l4");
    expect_sequence(s, entered, kVoice, kCallEnd);
    // A voice of 2 s is heard 5 x R + 35 frames after the call was asked for, again
    // 2 x R + 10 after that.
    EXPECT_EQ(s.voice1 - (entered - 1), 5 * R + 35);
    EXPECT_EQ(s.voice2 - s.voice1, 2 * R + 10);
    EXPECT_EQ(frames_of("debug", "sound = snd_l4"), (std::vector<int>{s.voice1, s.voice2}));
    EXPECT_EQ(a->room(), Room::room_main);
    EXPECT_EQ(stop_alls(), std::vector<int>{s.main});  // leaving silences the call
}

// The same through the runner, with the real sounds and their manifest lengths.
TEST(CallScenario, OutgoingCallTimesFromTheRealSoundLengths) {
    std::ifstream in(std::string(DIALBEE_BINARY_DIR) + "/assets/sounds/sounds.json");
    ASSERT_TRUE(in);
    json m = json::parse(in);
    const double voice = m["snd_l0"]["seconds"], tone = m["snd_call_end"]["seconds"];
    auto run = dbt::run_sim("1 goto room_call\n", {"--frames", "1400"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Steps s = steps_of(run.lines, "snd_l0");
    expect_sequence(s, 2, voice, tone);
}

TEST_F(Call, HangUpFadesInAndAnswersOnlyAfterItsHundredFrames) {
    open(Room::room_call);
    run_to(entered + 49);
    a->frames(1);
    EXPECT_FALSE(drawn("spr_hang"));  // 50 updates: opacity 0
    a->frames(1);
    EXPECT_TRUE(drawn("spr_hang"));
    EXPECT_LT(hang().alpha, 1);

    struct Case {
        int at;  // press in frame entered + at
        bool hangs;
    } cases[] = {{99, false}, {100, true}};
    for (auto c : cases) {
        open(Room::room_call);
        run_to(entered + c.at);
        float x, y;
        centre(hang(), x, y);
        a->down(0, x, y);
        a->frames(1);
        a->up(0);
        a->frames(1);
        const int released = a->frame() - 1;
        if (!c.hangs) {
            EXPECT_TRUE(stop_alls().empty());
            EXPECT_EQ(hang().down, 0);
            continue;
        }
        EXPECT_EQ(stop_alls(), std::vector<int>{released});
        EXPECT_EQ(frames_of("sound", "snd_receiver"), std::vector<int>{released});
        EXPECT_FALSE(g().p.audio->is_playing_name("snd_calling"));
        run_while_on(Room::room_call, 100);
        EXPECT_EQ(a->room(), Room::room_main);
        // Timer 9, set at the release, runs R x C timer stages, the release's own first.
        EXPECT_EQ(frames_of("screen", "room_main").back(), released + frames_for(kClick, 0));
    }
}

TEST_F(Call, BackKeyHangsUpAtOnceEvenBeforeTheFadeIn) {
    open(Room::room_call);
    run_to(entered + 10);
    a->back();
    a->frames(1);
    const int at = entered + 10;
    EXPECT_EQ(stop_alls(), std::vector<int>{at});
    EXPECT_FALSE(g().p.audio->is_playing_name("snd_calling"));
    EXPECT_EQ(frames_of("sound", "snd_receiver"), std::vector<int>{at});
    EXPECT_EQ(a->room(), Room::room_call);  // the click is heard first
    run_while_on(Room::room_call, 100);
    // Set in the key stage, timer 9 counts from the next frame.
    EXPECT_EQ(frames_of("screen", "room_main").back(), at + frames_for(kClick, 0) + 1);
}

TEST_F(Call, ReleaseByAnotherFingerDoesNotHangUp) {
    open(Room::room_call);
    run_to(entered + 120);
    float x, y;
    centre(hang(), x, y);
    a->down(1, 20, 100);  // finger 1 off the button
    a->frames(1);
    a->down(0, x, y);
    a->frames(1);
    a->move(1, x, y);
    a->up(1);
    a->frames(2);
    EXPECT_TRUE(stop_alls().empty());
    EXPECT_EQ(hang().down_by, 0);
    a->up(0);
    a->frames(1);
    EXPECT_EQ(stop_alls().size(), 1u);

    // A press that slid off and ended elsewhere no longer waits for its release.
    open(Room::room_call);
    run_to(entered + 120);
    a->down(0, x, y);
    a->frames(1);
    a->up(0);
    a->move(0, 20, 100);
    a->frames(1);
    EXPECT_EQ(hang().down, 0);
}

TEST_F(Call, HangingUpDuringTheVoiceLeavesNothingSounding) {
    open(Room::room_call, 7);
    run_to(entered + 5 * R + 40);
    ASSERT_TRUE(g().p.audio->is_playing_name("snd_l7"));
    a->back();
    a->frames(1);
    EXPECT_FALSE(g().p.audio->is_playing_name("snd_l7"));
    run_while_on(Room::room_call, 100);
    EXPECT_EQ(a->room(), Room::room_main);
    for (const char* s : {"snd_l7", "snd_receiver", "snd_calling", "snd_call_end"})
        EXPECT_FALSE(g().p.audio->is_playing_name(s)) << s;
}
