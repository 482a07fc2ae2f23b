// The message: flight along path0 while it grows, its stages, the letter's rise and the
// reading aloud.
#include <cmath>

#include "calls/calls_fixture.h"
#include "calls/obj_sms.h"
#include "calls/path0.h"

using namespace db;
using callst::CallsTest;

namespace {

struct Sms : CallsTest {
    obj_sms& sms() { return *first<obj_sms>(); }
    void press_sms() {
        give_box(sms(), 380, 270);
        a->tap(sms().x, sms().y);
    }
    // The message picture's frames drawn in the last frame, in order, with their places.
    std::vector<SimGraphics::Call> sms_draws() {
        std::vector<SimGraphics::Call> out;
        for (auto& c : a->w->gfx->calls)
            if (c.op == "sprite" && (c.name == "spr_sms" || c.name == "spr_small_face")) out.push_back(c);
        return out;
    }
    void run_to_stage(int st) {
        for (int i = 0; i < 100 && sms().stage != st; ++i) a->frames(1);
        ASSERT_EQ(sms().stage, st);
    }
};

}  // namespace

TEST(Path0, ContinuousFromAboveTheTopRightIntoTheMiddle) {
    const Path& p = path0();
    ASSERT_GT(p.length(), 32 * 30);  // still flying when it has grown to full size
    PathPoint s = p.at(0), e = p.at(p.length());
    EXPECT_GT(s.x, 576);
    EXPECT_LT(s.y, 0);
    EXPECT_NEAR(e.x, 288, 1);
    EXPECT_EQ(p.at(p.length() + 500).x, e.x);
    for (double d = 0; d + 10 <= p.length(); d += 10) {
        PathPoint a = p.at(d), b = p.at(d + 10);
        EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 10.001) << d;
        EXPECT_GT(std::hypot(b.x - a.x, b.y - a.y), 9) << d;
    }
}

TEST_F(Sms, FliesAlongPath0AtThirtyAFrameWhileGrowing) {
    open(Room::room_sms, 6);
    EXPECT_EQ(frames_of("sound", "snd_sms"), std::vector<int>{entered});
    const int flight = static_cast<int>(std::ceil(path0().length() / 30));
    for (int k = 1; k <= flight + 5; ++k) {
        a->frames(1);
        const PathPoint p = path0().at(std::min(30.0 * k, path0().length()));
        ASSERT_NEAR(sms().x, p.x, 1e-3) << k;
        ASSERT_NEAR(sms().y, p.y, 1e-3) << k;
        const double scale = std::min(1.0, 0.2 + 0.025 * k);
        EXPECT_NEAR(sms().xscale, scale, 1e-5) << k;
        EXPECT_EQ(sms().stage, k < 32 ? 0 : 1) << k;  // closed on reaching full size, still flying
        // The closed message with the face on it, at the message's scale.
        auto d = sms_draws();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].name, "spr_sms");
        EXPECT_EQ(d[0].frame, 0);
        EXPECT_EQ(d[1].name, "spr_small_face");
        EXPECT_EQ(d[1].frame, 6);
        EXPECT_NEAR(d[1].xs, scale, 1e-5);
    }
}

// Presses in the first 32 frames do nothing; the first after opens it 5 frames later; the
// letter takes 40 frames, then the voice, and 5 frames after it a press goes home.
TEST_F(Sms, StagesLetterAndReadingAloud) {
    open(Room::room_sms, 12);
    a->frames(20);
    press_sms();
    a->frames(8);
    EXPECT_EQ(sms().stage, 0);
    a->frames(3);  // 33 frames: closed
    ASSERT_EQ(sms().stage, 1);
    press_sms();
    a->frames(1);
    press_sms();  // a second press starts the 5 frames again
    const int pressed = a->frame() - 2;
    run_to_stage(3);
    const int opened = a->frame() - 1;
    EXPECT_EQ(opened - pressed, 4);  // the press's own frame is the first of the five
    EXPECT_DOUBLE_EQ(sms().pos, 0.025);

    // Rising behind the front, from the top of its rise in front of it.
    struct Look {
        int after;
        bool in_front;
    } looks[] = {{5, false}, {15, false}, {25, true}, {35, true}};
    for (auto l : looks) {
        a->frames(l.after - (a->frame() - 1 - opened));
        const double p = sms().pos;
        auto d = sms_draws();
        ASSERT_EQ(d.size(), 3u);
        EXPECT_EQ(d[0].frame, 1);
        const auto& letter = l.in_front ? d[2] : d[1];
        EXPECT_EQ(letter.frame, 3) << p;
        EXPECT_EQ((l.in_front ? d[1] : d[2]).frame, 2) << p;
        EXPECT_NEAR(letter.xs, 0.5 + 0.5 * p, 1e-5);
        EXPECT_NEAR(letter.y, sms().y - 250 * std::sin(p * M_PI), 1e-3);
    }
    a->frames(40 - (a->frame() - 1 - opened) - 1);
    const int voice = first_frame("sound", "snd_l12");
    EXPECT_EQ(voice - opened, 39);  // the 40th frame of the letter
    EXPECT_EQ(first_frame("debug", "sound = snd_l12"), voice);
    EXPECT_EQ(sms().stage, 3);
    press_sms();  // not yet read
    EXPECT_EQ(a->room(), Room::room_sms);
    a->frames(3);
    EXPECT_EQ(sms().stage, 5);
    auto d = sms_draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[2].frame, 3);
    EXPECT_NEAR(d[2].y, sms().y, 1e-3);
    EXPECT_NEAR(d[2].xs, 1, 1e-6);
    press_sms();
    EXPECT_EQ(a->room(), Room::room_main);
    // The voice reads on over the phone.
    EXPECT_TRUE(g().p.audio->is_playing_name("snd_l12"));
    EXPECT_TRUE(stop_alls().empty());
}
