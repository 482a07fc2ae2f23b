// The incoming call: the slider's slide, band and glide, icon and photo taps, the call
// that nobody answers with and without a recording, silence on every way off.
#include <cmath>

#include "calls/calls_fixture.h"
#include "calls/obj_btn_hang.h"
#include "calls/obj_photo_call.h"
#include "calls/obj_pick.h"

using namespace db;
using callst::CallsTest;

namespace {

struct Incoming : CallsTest {
    obj_pick* pick() { return first<obj_pick>(); }
    float px = 0, py = 0;
    // Opens the screen, optionally with a recording of the given length in storage.
    void ring(double recording = 0, int call_id = 4) {
        open(Room::room_incoming, call_id);
        if (recording > 0) {
            a->w->rec->next_length(recording);
            a->w->rec->start_rec("1.dat");
            a->w->rec->stop_rec();
        }
        give_box(*pick(), 130, 130);
        px = pick()->x;
        py = pick()->y;
    }
    // Finger 0 holds the knob and moves it by (dx, dy); stays down.
    void hold(float dx, float dy = 0, int f = 0) {
        a->down(f, px, py);
        a->frames(1);
        a->move(f, px + dx, py + dy);
        a->frames(1);
    }
    bool answered() { return !pick() && first<obj_btn_hang>(); }
    bool ringing() { return g().p.audio->is_playing_name("snd_incoming"); }
};

}  // namespace

TEST_F(Incoming, SlideLeftAnswersRightDeclinesShortGlidesBack) {
    const float W = 576;
    struct Case {
        float dx;
        double held;  // dx while held
        const char* outcome;
    } cases[] = {{-250, -W / 3, "answer"}, {-150, -150, "answer"}, {-140, -140, "glide"},
                 {150, 150, "decline"},    {250, W / 3, "decline"},  {100, 100, "glide"}};
    for (auto c : cases) {
        ring();
        hold(c.dx);
        EXPECT_NEAR(pick()->dx, c.held, 1e-3) << c.dx;
        a->up(0);
        a->frames(1);
        const std::string o = c.outcome;
        if (o == "answer") {
            EXPECT_TRUE(answered()) << c.dx;
            EXPECT_FALSE(ringing());
        } else if (o == "decline") {
            EXPECT_EQ(stop_alls().size(), 1u);
            EXPECT_EQ(frames_of("sound", "snd_receiver").size(), 1u);
            a->frames(1);
            EXPECT_EQ(a->room(), Room::room_main) << c.dx;
            EXPECT_FALSE(ringing());
        } else {
            // Back by 0.8 a frame, snapping to x within 3.
            EXPECT_NEAR(pick()->dx, c.held * 0.8, 1e-3);
            double d = pick()->dx;
            int n = 0;
            while (pick()->dx != 0 && n < 60) {
                a->frames(1);
                ++n;
                d *= 0.8;
                if (std::fabs(d) < 3) d = 0;
                EXPECT_NEAR(pick()->dx, d, 1e-3);
            }
            EXPECT_EQ(pick()->dx, 0);
            EXPECT_TRUE(ringing());
        }
    }
}

// A finger kvo(40) or more above or below the slider ends the slide at once, as a release
// would; so does the release of any other finger.
TEST_F(Incoming, LeavingTheBandOrAnotherFingersReleaseEndsTheSlide) {
    struct Case {
        float dx, dy;
        const char* outcome;
    } cases[] = {{-150, 39, "held"}, {-150, 40, "answer"}, {-150, -40, "answer"},
                 {150, -45, "decline"}, {-60, 60, "glide"}};
    for (auto c : cases) {
        ring();
        hold(c.dx);
        a->move(0, px + c.dx, py + c.dy);  // then up or down, the finger still down
        a->frames(1);
        const std::string o = c.outcome;
        EXPECT_EQ(o == "held", pick() && pick()->down == 1) << c.dy;
        if (o == "answer") EXPECT_TRUE(answered());
        if (o == "decline") EXPECT_EQ(a->room(), Room::room_main);
        if (o == "glide") EXPECT_NEAR(pick()->dx, 0.8 * c.dx, 1e-3);
    }
    ring();
    hold(-150);
    a->down(1, 100, 300);
    a->frames(1);
    EXPECT_EQ(pick()->down, 1);
    a->up(1);
    a->frames(1);
    EXPECT_TRUE(answered());
}

TEST_F(Incoming, TapsNearTheIconsOrOnThePhotoAnswerAndDecline) {
    const double shift = 576 / 3.5;
    struct Case {
        double ox, oy;  // from the answer icon (negative side) or decline icon
        bool decline_icon;
        const char* outcome;
    } cases[] = {{0, 0, false, "answer"},  {30, 35, false, "answer"}, {40, 35, false, "none"},
                 {0, 0, true, "decline"},  {-30, -35, true, "decline"}, {0, 50, true, "none"}};
    for (auto c : cases) {
        ring();
        const double ix = px + (c.decline_icon ? shift : -shift);
        a->tap(static_cast<float>(ix + c.ox), static_cast<float>(py + c.oy));
        const std::string o = c.outcome;
        EXPECT_EQ(answered(), o == "answer") << c.ox << "," << c.oy;
        EXPECT_EQ(a->room() == Room::room_main, o == "decline") << c.ox << "," << c.oy;
        if (o == "none") {
            EXPECT_TRUE(ringing());
        }
        EXPECT_NEAR(pick() ? pick()->dx : 0, 0, 1e-9);
    }
    ring();
    auto* photo = first<obj_photo_call>();
    EXPECT_FLOAT_EQ(photo->y, 576 / 2 + 205);
    EXPECT_EQ(photo->frame_index(), 4 % std::max(1, photo->sprite->frames));
    give_box(*photo, 300, 300);
    a->tap(photo->x, photo->y);
    EXPECT_TRUE(answered());
}

// The answered call: the click 4 frames after the answer, the voice 35 later, twice, the
// call-end tone, the phone; nothing of it sounds on after.
TEST_F(Incoming, AnsweredCallGoesOnAsTheCallSequence) {
    ring(0, 9);
    hold(-170);
    a->up(0);
    a->frames(1);
    const int answered_at = a->frame() - 1;
    ASSERT_TRUE(answered());
    run_while_on(Room::room_incoming, 2000);
    const int click = first_frame("sound", "snd_receiver");
    // The answer came in the touch pass, before the frame's timers: its own frame is the
    // first of the four.
    EXPECT_EQ(click - answered_at, 3);
    const auto voices = frames_of("sound", "snd_l9");
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0] - click, 35);
    EXPECT_EQ(voices[1] - voices[0], 2 * R + 10);
    EXPECT_EQ(first_frame("sound", "snd_call_end") - voices[1], 2 * R + 30);
    EXPECT_TRUE(frames_of("sound", "snd_calling").empty());
    EXPECT_EQ(a->room(), Room::room_main);
    EXPECT_FALSE(ringing());
}

TEST_F(Incoming, UnansweredWithoutRecordingClicksAndReturns) {
    ring();
    run_while_on(Room::room_incoming, 2000);
    const int t0 = entered + 15 * R - 1;
    EXPECT_EQ(stop_alls(), std::vector<int>{t0});
    EXPECT_EQ(frames_of("sound", "snd_receiver"), std::vector<int>{t0});
    EXPECT_EQ(frames_of("screen", "room_main").back(), t0 + 1);
    EXPECT_TRUE(frames_of("rec", "start_play").empty());
    EXPECT_FALSE(ringing());
}

// With a recording: the click, 15 frames, the recording, 5 frames after its end the short
// tone, then the answered call.
TEST_F(Incoming, UnansweredWithRecordingPlaysItThenAnswers) {
    ring(2.5);
    a->frames(15 * R + 15 + 200);
    const int t0 = entered + 15 * R - 1;
    EXPECT_EQ(frames_of("sound", "snd_receiver").front(), t0);
    const int played = t0 + 15;
    EXPECT_EQ(frames_of("rec", "start_play"), std::vector<int>{played});
    EXPECT_EQ(frames_of("crumb", "Mark7"), std::vector<int>{played});
    const int beep = played + static_cast<int>(2.5 * R) + 5;
    EXPECT_EQ(frames_of("sound", "snd_beep"), std::vector<int>{beep});
    EXPECT_EQ(frames_of("rec", "stop_play"), std::vector<int>{beep});
    EXPECT_TRUE(answered());
    EXPECT_EQ(frames_of("sound", "snd_receiver").back(), beep + 4);
    a->frames(40);
    EXPECT_EQ(first_frame("sound", "snd_l4"), beep + 4 + 35);
}

TEST_F(Incoming, RecordingWithoutDurationAnswersTwoFramesLater) {
    ring();
    a->w->storage->write("1.dat", "not a recording");
    a->frames(15 * R + 15 + 5);
    const int played = entered + 15 * R - 1 + 15;
    EXPECT_TRUE(frames_of("crumb", "Mark7").empty());
    EXPECT_EQ(frames_of("sound", "snd_beep"), std::vector<int>{played + 2});
    EXPECT_TRUE(answered());
}

TEST_F(Incoming, AnsweringOrDecliningStopsThePlayingRecording) {
    for (bool answer : {true, false}) {
        ring(5);
        a->frames(15 * R + 15 + 30);
        ASSERT_EQ(a->w->rec->is_playing(), 1);
        const size_t mark = a->mark();
        hold(answer ? -170 : 170);
        a->up(0);
        a->frames(1);
        EXPECT_EQ(a->w->rec->is_playing(), 0) << answer;
        EXPECT_EQ(a->events_since(mark, "rec").size(), 1u);
        EXPECT_EQ(answered(), answer);
        if (!answer) {
            a->frames(1);
            EXPECT_EQ(a->room(), Room::room_main);
        }
    }
}
