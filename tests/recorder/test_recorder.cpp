// The record key and the recorder screen, on the sim recorder service.
#include "core/util.h"
#include "recorder/obj_bar.h"
#include "recorder/obj_btn_rec.h"
#include "recorder/obj_stop.h"
#include "support/fixture.h"

using namespace db;
using dbt::App;

namespace {

struct RecordKey : ::testing::Test {
    App a;
    void SetUp() override { a.boot().drawer_shut(); }
    obj_btn_rec* key() {
        auto* k = a.first<obj_btn_rec>();
        if (!k) k = a.g().create<obj_btn_rec>(96, 765);
        return k;
    }
    void tap_key() {
        auto* k = key();
        a.tap(k->x, k->y);
    }
    std::vector<std::string> rec_ops(size_t from = 0) {
        std::vector<std::string> out;
        for (auto& l : a.events_since(from, "rec")) out.push_back(l["op"]);
        return out;
    }
    void to_main() {
        while (a.room() != Room::room_main) a.frames(1);
    }
};

using V = std::vector<std::string>;

}  // namespace

// Drawn or not (a frame whose picture did not change is skipped), the bar fills in the
// same ten seconds.
struct RecordKeyDrawing : RecordKey, ::testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(Drawing, RecordKeyDrawing, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Skipped" : "Drawn"; });

TEST_P(RecordKeyDrawing, FirstTapRecordsAndAFullBarStopsAtExactlyTenSeconds) {
    a.g().skip_draw = GetParam();
    tap_key();
    a.frames(1);
    ASSERT_EQ(a.room(), Room::room_rec);
    EXPECT_EQ(dbt::names(a.events("analytics")), dbt::sent_analytics({"Pressed_first_time_recording"}));
    EXPECT_EQ(rec_ops(), (V{"start_rec"}));
    auto* bar = a.first<obj_bar>();
    ASSERT_NE(bar, nullptr);
    // The bar counts its frames; the stop comes with the 600th.
    int shown_before = bar->st;
    a.frames(10 * R - 1 - shown_before);
    EXPECT_EQ(a.room(), Room::room_rec);
    EXPECT_EQ(bar->st, 10 * R - 1);
    a.frames(1);
    EXPECT_EQ(a.room(), Room::room_main);
    EXPECT_EQ(rec_ops(), (V{"start_rec", "stop_rec", "start_play"}));
    EXPECT_TRUE(a.has_debug("going to stop rec from obj_stop"));
    EXPECT_TRUE(a.has_debug("after  rec before play"));
    auto recs = a.g().p.rec->duration("1.dat");
    ASSERT_TRUE(recs.has_value());
    EXPECT_NEAR(*recs, 10.0, 0.05);
}

TEST_F(RecordKey, AStopAfterThreeSecondsKeepsThreeSecondsAndPlaysThemOnMain) {
    tap_key();
    // tap_key has already run two frames, so this makes 3 * R in all.
    a.frames(3 * R - 2);
    // Sets the length that the sim recorder reports for this take; the duration check below
    // expects it.
    a.w->rec->next_length(3.0);
    auto* stop = a.first<obj_stop>();
    a.tap(stop->x, stop->y);
    a.frames(1);
    ASSERT_EQ(a.room(), Room::room_main);
    EXPECT_NEAR(a.g().p.rec->duration("1.dat").value_or(0), 3.0, 0.01);
    EXPECT_GT(a.g().p.rec->is_playing(), 0);
    // The key shows the recording and wiggles while it plays.
    a.frames(10);
    EXPECT_EQ(key()->frame_index(), 1);
    EXPECT_NE(key()->angle, 0);
    // A tap stops the playback; the next one plays it from the start.
    size_t m = a.mark();
    tap_key();
    tap_key();
    // Each tap runs its press and its release in separate frames, so the first has stopped the
    // playback before the second starts it.
    EXPECT_EQ(rec_ops(m), (V{"stop_play", "start_play"}));
    // Enough frames for the three-second take to run out, with 5 to spare for the key to settle
    // back to angle 0.
    a.frames(3 * R + 5);
    EXPECT_EQ(a.g().p.rec->is_playing(), 0);
    EXPECT_EQ(key()->angle, 0);
}

TEST_F(RecordKey, LongPressStopsPlaybackAndRecordsAgain) {
    tap_key();
    a.frames(3 * R);  // long enough to still play when the long press comes
    auto* stop = a.first<obj_stop>();
    a.tap(stop->x, stop->y);
    a.frames(1);
    ASSERT_EQ(a.room(), Room::room_main);
    size_t m = a.mark();
    auto* k = key();
    // The hold is split in two halves of R / 2 frames, so the growth can be checked midway, while
    // the finger is still down.
    a.down(0, k->x, k->y).frames(R / 2);
    EXPECT_GT(k->xscale, 1.2f);  // grows while held
    a.frames(R / 2);
    a.up(0).frames(1);
    a.frames(1);
    EXPECT_EQ(a.room(), Room::room_rec);
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")), dbt::sent_analytics({"Long_pressed_recording"}));
    // The order matters: playback has to stop before the new recording starts.
    EXPECT_EQ(rec_ops(m), (V{"stop_play", "start_rec"}));
}

TEST_F(RecordKey, PressOnStopThatSlidesOffDoesNotStop) {
    tap_key();
    a.frames(5);
    auto* stop = a.first<obj_stop>();
    a.down(0, stop->x, stop->y).frames(1);
    // The finger leaves the button before it is lifted. Both inputs are given before the next
    // frame runs, and the trace must still hold the start alone.
    a.move(0, 20, 20).up(0).frames(2);
    EXPECT_EQ(a.room(), Room::room_rec);
    EXPECT_EQ(rec_ops(), (V{"start_rec"}));
}

TEST_F(RecordKey, BackKeyStopsAndKeepsTheRecording) {
    tap_key();
    a.frames(20);
    a.back().frames(2);
    EXPECT_EQ(a.room(), Room::room_main);
    EXPECT_EQ(rec_ops(), (V{"start_rec", "stop_rec", "start_play"}));
    EXPECT_TRUE(a.g().p.rec->exists("1.dat"));
}

TEST(RecorderRestart, ARecordingNeverSurvivesARestart) {
    // Declared outside both runs, so the second app starts on the storage folder that the first
    // one left. The inner block destroys the first app before the second is made.
    dbt::TempDir dir;
    {
        SimConfig cfg;
        cfg.storage = dir.path();
        App a(cfg);
        a.boot();
        a.g().goto_room(Room::room_rec);
        a.frames(40);
        // Calls the button's action directly, with no tap; the frames after it carry out the stop.
        a.first<obj_stop>()->action(obj_stop::a_stop);
        a.frames(2);
        EXPECT_TRUE(a.g().p.rec->exists("1.dat"));
    }
    SimConfig cfg;
    cfg.storage = dir.path();
    App b(cfg);
    b.boot();
    EXPECT_FALSE(b.g().p.rec->exists("1.dat"));
    auto* k = b.first<obj_btn_rec>();
    // The room may have no key after a restart. If it has one, it must show frame 0, not the frame
    // 1 that stands for a recording.
    if (k) {
        EXPECT_EQ(k->frame_index(), 0);
    }
}

// The full bar, a tap and the back key can all ask in one frame: the recording is stopped
// and played once.
TEST_F(RecordKey, StopAskedTwiceInAFrameRunsOnce) {
    tap_key();
    a.frames(R);
    size_t m = a.mark();
    auto* stop = a.first<obj_stop>();
    // No frame runs between the two calls, so the second request comes while the first is still
    // waiting to be carried out.
    stop->action(obj_stop::a_stop);
    stop->action(obj_stop::a_stop);
    a.frames(1);
    EXPECT_EQ(rec_ops(m), (V{"stop_rec", "start_play"}));
    EXPECT_EQ(a.room(), Room::room_main);
}
