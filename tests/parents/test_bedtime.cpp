// A gentle end of play: the parents' play-time setting, the goodnight call when a stretch
// is over, the sleeping phone that makes no sound, and a grown-up waking it.
#include <fstream>

#include "ads/ads_fixture.h"
#include "calls/obj_photo_call.h"
#include "calls/obj_pick.h"
#include "calls/obj_sms.h"
#include "core/util.h"
#include "parents/obj_bedtime.h"
#include "parents/obj_play_limit.h"
#include "parents/obj_wake.h"
#include "parents_support.h"

using namespace db;
using dbt::App;

namespace {

void put_text(const dbt::TempDir& d, const std::string& name, const std::string& text) {
    std::ofstream(d.file(name), std::ios::binary) << text;
}

std::string text_of(const dbt::TempDir& d, const std::string& name) {
    std::ifstream in(d.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The idle calls off, so that nothing but the play clock takes the child off the phone.
void no_idle_calls(const dbt::TempDir& d, const std::string& limit = "0") {
    put_text(d, "mod.ini", "[main]\nidle=\"0\"\nlimit=\"" + limit + "\"\n");
}

// A stretch of `limit` minutes today (the runner's default clock) with so much played.
void played_today(const dbt::TempDir& d, long long played, long long allowed) {
    put_text(d, "play.ini", "[today]\nday=\"2026-01-31\"\nplayed=\"" + std::to_string(played) +
                             "\"\nallowed=\"" + std::to_string(allowed) + "\"\n");
}

std::vector<std::string> screen_names(const std::vector<json>& screens) {
    std::vector<std::string> out;
    for (auto& s : screens) out.push_back(s.value("name", ""));
    return out;
}

int frame_of_screen(const std::vector<json>& screens, const std::string& name) {
    for (auto& s : screens)
        if (s.value("name", "") == name) return s.value("f", -1);
    return -1;
}

int count_sound(const std::vector<json>& sounds, const std::string& name) {
    int n = 0;
    for (auto& s : sounds) n += s.value("name", "") == name;
    return n;
}

db::SimConfig stored_in(const dbt::TempDir& d) {
    db::SimConfig c;
    c.storage = d.path();
    return c;
}

}  // namespace

// Through the runner over one storage folder: a parent chooses ten minutes in the corner;
// after ten minutes of play with the app in front (the corner and a minute out of sight do
// not count) the owl calls, says goodnight once and the phone sleeps. A later start sleeps on
// without a second call; the next day starts awake with a whole stretch.
TEST(Bedtime, TenMinutesInFrontThenTheGoodnightCallAndSleepAcrossStarts) {
    dbt::TempDir d;
    no_idle_calls(d);
    auto look = dbt::run_sim("2 goto room_pk\n5 dump\n", {"--storage", d.path()});
    auto row = dbt::element_of(dbt::state_at(look.lines, 5), "obj_play_limit");
    ASSERT_FALSE(row.is_null());
    EXPECT_EQ(row["fields"]["limit"], 0);  // no limit at first
    const float ten_x = row["x"].get<float>() - obj_play_limit::kStep / 2;  // the second choice
    const std::string tap_ten =
        "10 tap " + std::to_string(ten_x) + " " + std::to_string(row["y"].get<float>()) + "\n";

    // Frames 0-2 and from 21 on count, all but the 3600 out of sight: 36000 frames in all.
    const int away = 3600, call_at = 21 + 36000 - 3 - 1 + away;
    auto day = dbt::run_sim("2 goto room_pk\n" + tap_ten + "20 back\n6000 hide\n" +
                                std::to_string(6000 + away) + " show\n",
                            {"--storage", d.path(), "--frames", std::to_string(call_at + 1500)});
    EXPECT_NE(text_of(d, "mod.ini").find("limit=\"10\""), std::string::npos) << text_of(d, "mod.ini");
    auto screens = day.events("screen");
    EXPECT_EQ(screen_names(screens), (std::vector<std::string>{"room_main", "room_pk", "room_main",
                                                               "room_incoming", "room_sleep"}));
    EXPECT_EQ(frame_of_screen(screens, "room_incoming"), call_at + 1);
    EXPECT_EQ(count_sound(day.events("sound"), "snd_night"), 1);

    auto again = dbt::run_sim("100 dump\n", {"--storage", d.path(), "--frames", "400"});
    EXPECT_EQ(screen_names(again.events("screen")),
              (std::vector<std::string>{"room_main", "room_sleep"}));
    EXPECT_EQ(count_sound(again.events("sound"), "snd_night"), 0);

    auto next = dbt::run_sim("100 dump\n",
                             {"--storage", d.path(), "--clock", "2026-02-01T07:00:00", "--frames", "400"});
    EXPECT_EQ(screen_names(next.events("screen")), std::vector<std::string>{"room_main"});
    auto clock = dbt::element_of(dbt::state_at(next.lines, 100), "obj_bedtime");
    EXPECT_EQ(clock["fields"]["day"], "2026-02-01");
    EXPECT_EQ(clock["fields"]["allowed"], 600);
    EXPECT_LE(clock["fields"]["played"].get<int>(), 2);
}

// A stretch half played before the app was closed goes on where it was: a restart does not
// give the child a new one.
TEST(Bedtime, ARestartKeepsWhatWasPlayed) {
    dbt::TempDir d;
    no_idle_calls(d, "10");
    played_today(d, 300, 600);
    auto first = dbt::run_sim("", {"--storage", d.path(), "--frames", std::to_string(100 * R)});
    EXPECT_EQ(screen_names(first.events("screen")), std::vector<std::string>{"room_main"});
    // Kept at least every ten seconds, so at most that much is lost to a kill.
    EXPECT_NE(text_of(d, "play.ini").find("played=\"400\""), std::string::npos) << text_of(d, "play.ini");
    auto second = dbt::run_sim("", {"--storage", d.path(), "--frames", std::to_string(201 * R)});
    EXPECT_EQ(frame_of_screen(second.events("screen"), "room_incoming"), 200 * R);
}

// The call ends on the sleeping phone whichever way the child takes it, and the owl says
// its goodnight when the call is answered or left to pick itself up.
TEST(Bedtime, EveryWayThroughTheCallEndsAsleep) {
    enum class Take { photo, decline, leave };
    for (Take take : {Take::photo, Take::decline, Take::leave}) {
        SCOPED_TRACE(static_cast<int>(take));
        dbt::TempDir d;
        no_idle_calls(d, "20");
        played_today(d, 1199, 1200);
        App a(stored_in(d));
        a.boot().frames(2 * R);
        ASSERT_EQ(a.room(), Room::room_incoming);
        EXPECT_EQ(a.app().call_id, obj_bedtime::kOwl);
        const size_t m = a.mark();
        if (take == Take::photo) {
            auto* photo = a.first<obj_photo_call>();
            a.tap(photo->x, photo->y);
        } else if (take == Take::decline) {
            auto* pick = a.first<obj_pick>();
            a.tap(static_cast<float>(pick->x + pick->shift), pick->y);
        }
        a.frames(30 * R);
        EXPECT_EQ(a.room(), Room::room_sleep);
        EXPECT_EQ(count_sound(a.events_since(m, "sound"), "snd_night"), take == Take::decline ? 0 : 1);
        // No second call: the child's own greeting voices stay out of it.
        EXPECT_EQ(count_sound(a.events_since(m, "sound"), "snd_l9"), 0);
    }
}

// On the sleeping phone nothing sounds where the keys were or anywhere else; the lock asks
// the parents' question, a wrong answer leaves it asleep, the right one wakes it for another
// stretch of the chosen length.
TEST(Bedtime, TheSleepingPhoneIsSilentAndAGrownUpWakesIt) {
    dbt::TempDir d;
    no_idle_calls(d, "10");
    played_today(d, 700, 600);
    App a(stored_in(d));
    a.boot().frames(3);
    ASSERT_EQ(a.room(), Room::room_sleep);
    const size_t m = a.mark();
    for (auto [x, y] : {std::pair{96.f, 435.f}, {288.f, 545.f}, {288.f, 905.f}, {470.f, 905.f},
                        {288.f, 400.f}, {20.f, 600.f}})
        a.tap(x, y).frames(5);
    a.back().frames(5);
    EXPECT_TRUE(a.events_since(m, "sound").empty());
    EXPECT_EQ(a.room(), Room::room_sleep);

    auto* lock = a.first<obj_wake>();
    ASSERT_NE(lock, nullptr);
    a.tap(lock->x, lock->y);
    ASSERT_NE(a.first<obj_checker>(), nullptr);
    dbt::answer_gate(a, false);
    a.frames(5);
    EXPECT_EQ(a.room(), Room::room_sleep);
    a.tap(lock->x, lock->y);
    dbt::answer_gate(a, true);
    a.frames(2);
    EXPECT_EQ(a.room(), Room::room_main);
    auto* clock = a.first<obj_bedtime>();
    EXPECT_EQ(clock->night, obj_bedtime::awake);
    EXPECT_EQ(clock->allowed, clock->played + 600);
    EXPECT_NE(text_of(d, "play.ini").find("allowed=\"1300\""), std::string::npos) << text_of(d, "play.ini");
}

// The call waits for the child to be between things: a message being read is not cut off.
TEST(Bedtime, TheCallWaitsForTheEndOfAMessage) {
    dbt::TempDir d;
    no_idle_calls(d, "10");
    played_today(d, 598, 600);
    App a(stored_in(d));
    a.boot().frames(R / 2);
    a.space().frames(20 * R);  // a message comes, and the time runs out meanwhile
    ASSERT_EQ(a.room(), Room::room_sms);
    auto* sms = a.first<obj_sms>();
    a.tap(sms->x, sms->y).frames(10 * R);  // opened and read
    EXPECT_EQ(a.room(), Room::room_sms);
    a.tap(sms->x, sms->y).frames(2);
    EXPECT_EQ(a.room(), Room::room_incoming);
    EXPECT_EQ(a.app().call_id, obj_bedtime::kOwl);
}

// What is stored is read with care: a damaged play record starts the day afresh rather than
// put the phone to sleep for good, and an unknown setting means no limit.
TEST(Bedtime, DamagedRecordsReadAsAFreshStart) {
    struct Case {
        const char* limit;
        const char* played;
        int want_limit;
    } cases[] = {{"10", "abc", 10}, {"10", "-5", 10}, {"10", "1e12", 10}, {"10", "12.5", 10},
                 {"15", "700", 0},  {"x", "700", 0},  {"30", "700", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limit) + " " + c.played);
        dbt::TempDir d;
        no_idle_calls(d, c.limit);
        put_text(d, "play.ini", std::string("[today]\nday=\"2026-01-31\"\nplayed=\"") + c.played +
                                 "\"\nallowed=\"" + c.played + "\"\n");
        App a(stored_in(d));
        a.boot().frames(3);
        auto* clock = a.first<obj_bedtime>();
        EXPECT_EQ(clock->limit, c.want_limit);
        EXPECT_EQ(a.room(), c.want_limit == 30 ? Room::room_sleep : Room::room_main);
        if (std::string(c.played) != "700") EXPECT_EQ(clock->played, 0);
    }
}

// The corner's four choices: each is kept in "mod.ini" and starts a new stretch from now.
TEST(Bedtime, TheCornerChoicesAreKept) {
    dbt::TempDir d;
    no_idle_calls(d);
    played_today(d, 250, 0);
    App a(stored_in(d));
    a.boot().frames(2);
    a.g().goto_room(Room::room_pk);
    a.frames(2);
    auto* row = a.first<obj_play_limit>();
    ASSERT_NE(row, nullptr);
    for (int i : {2, 3, 1, 0}) {
        a.tap(row->choice_x(i), row->y).frames(1);
        const int want = obj_bedtime::kLimits[i];
        EXPECT_EQ(row->limit, want);
        EXPECT_NE(text_of(d, "mod.ini").find("limit=\"" + std::to_string(want) + "\""), std::string::npos);
        EXPECT_EQ(a.first<obj_bedtime>()->allowed, 250 + 60 * want);
    }
    // Between two choices, nothing changes.
    a.tap(row->choice_x(0) + obj_play_limit::kStep / 2, row->y).frames(1);
    EXPECT_EQ(row->limit, 0);
}

// Out of sight the clock stands still, also in the frames a sleeping loop runs late on
// waking, which read no input: being away holds through them.
TEST(Bedtime, NoPlayIsCountedOutOfSightInLateFrames) {
    dbt::TempDir d;
    no_idle_calls(d, "10");
    played_today(d, 100, 600);
    App a(stored_in(d));
    a.boot().frames(3);
    a.w->input->hide();
    a.frames(1);
    const long long before = a.first<obj_bedtime>()->played;
    for (int i = 0; i < 5 * R; ++i) a.g().step(true);
    a.frames(R);
    EXPECT_EQ(a.first<obj_bedtime>()->played, before);
    a.w->input->show();
    a.frames(5 * R);
    EXPECT_GE(a.first<obj_bedtime>()->played, before + 4);
}

// The house ad never comes up over the sleeping phone, though one is stored and offered.
TEST(Bedtime, NoHouseAdOverTheSleepingPhone) {
    dbt::AdsStarts s;
    s.server.fail_startup = true;
    std::ofstream(s.dir.file("ads.txt")) << R"({"ver":"3","lnk":"market://details?id=x"})";
    std::ofstream(s.dir.file("ad.png"), std::ios::binary) << dbt::kPng;
    no_idle_calls(s.dir, "10");
    played_today(s.dir, 700, 600);
    auto a = s.boot();
    a->frames(5);
    ASSERT_EQ(a->room(), Room::room_sleep);
    dbt::ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3 + R);
    EXPECT_EQ(dbt::ads(*a)->house.go, 0);
    EXPECT_EQ(a->room(), Room::room_sleep);
}
