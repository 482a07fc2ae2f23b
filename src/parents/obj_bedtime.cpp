#include "parents/obj_bedtime.h"

#include <algorithm>
#include <cstdio>

#include "app/services.h"
#include "core/game.h"
#include "core/util.h"
#include "phone/songs.h"

namespace db {

namespace {
const char* const kPlayFile = "play.ini";
constexpr long long kSecondsADay = 24 * 60 * 60;

std::string today_text(Game& g) {
    const LocalTime t = g.p.sys->local_time();
    char s[32];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d", t.year, t.month, t.day);
    return s;
}

// A stored number of seconds within a day (a stretch may run past the day's end), else
// `def`: a damaged file starts the day afresh rather than put the phone to sleep for good.
long long play_seconds(const Ini& ini, const char* key, long long def) {
    const double v = ini.read_real("today", key, -1);
    if (v < 0 || v > 2 * kSecondsADay || v != static_cast<double>(static_cast<long long>(v))) return def;
    return static_cast<long long>(v);
}

bool is_play_limit(double m) {
    return std::any_of(std::begin(obj_bedtime::kLimits), std::end(obj_bedtime::kLimits),
                       [&](int l) { return m == l; });
}
}  // namespace

bool counts_as_play(Room r) {
    return equals_to_oneof(r, Room::room_main, Room::room_list, Room::room_rec, Room::room_call,
                           Room::room_incoming, Room::room_sms) != 0;
}

void obj_bedtime::on_create() {
    persistent = true;
    load();
    // Started with the stretch already over: straight to sleep, no second goodnight call.
    night = time_up() ? asleep : awake;
}

void obj_bedtime::load() {
    {
        Ini mod(g(), "mod.ini");
        const double m = mod.read_real("main", "limit", 0);
        limit = is_play_limit(m) ? static_cast<int>(m) : 0;
    }
    Ini ini(g(), kPlayFile);
    day = ini.read_text("today", "day", "");
    played = play_seconds(ini, "played", 0);
    allowed = play_seconds(ini, "allowed", limit * 60LL);
    new_day_if_due();
}

void obj_bedtime::save() {
    unsaved_ = 0;
    Ini ini(g(), kPlayFile);
    ini.write_text("today", "day", day);
    ini.write_text("today", "played", std::to_string(played));
    ini.write_text("today", "allowed", std::to_string(allowed));
}

void obj_bedtime::new_day_if_due() {
    const std::string now = today_text(g());
    if (day == now) return;
    const bool first = day.empty();
    day = now;
    played = 0;
    allowed = limit * 60LL;
    if (!first) sd(g(), "play time: a new day");
    save();
}

void obj_bedtime::set_limit(int minutes) {
    if (!is_play_limit(minutes)) return;
    limit = minutes;
    allowed = played + limit * 60LL;
    {
        Ini mod(g(), "mod.ini");
        mod.write_text("main", "limit", std::to_string(limit));
    }
    save();
    sd(g(), limit ? "play time: " + std::to_string(limit) + " min a stretch" : "play time: no limit");
}

void obj_bedtime::wake() {
    night = awake;
    allowed = played + limit * 60LL;
    save();
    sd(g(), "play time: woken for another " + std::to_string(limit) + " min");
    g().goto_room(Room::room_main);
}

Room obj_bedtime::after_call() {
    if (night != calling) return Room::room_main;
    night = asleep;
    return Room::room_sleep;
}

// The goodnight call comes where the child is between things: on the phone or the contacts
// list, with no song, no recording and nobody else holding the screen.
bool obj_bedtime::may_call() const {
    Game& gm = g();
    if (gm.room() != Room::room_main && gm.room() != Room::room_list) return false;
    return !gm.screen_held() && !song_is_playing(gm) && gm.p.rec->is_playing() == 0 &&
           gm.requested_room() == Room::none;
}

void obj_bedtime::on_screen_enter() {
    Game& gm = g();
    const Room r = gm.room();
    if (r == Room::room_sleep) {
        night = asleep;
        save();
        return;
    }
    // The goodnight call left some other way, or a child's screen reached while asleep
    // (a restart): the phone sleeps on.
    if (night == calling && r != Room::room_incoming) night = asleep;
    if (night == asleep && counts_as_play(r)) {
        if (time_up())
            gm.goto_room(Room::room_sleep);
        else
            night = awake;
    }
}

void obj_bedtime::on_update() {
    Game& gm = g();
    if (gm.frame_no() % R == 0) new_day_if_due();
    if (!gm.in.away && counts_as_play(gm.room()) && ++ticks >= R) {
        ticks = 0;
        ++played;
        if (++unsaved_ >= kSaveEvery) save();
    }
    // The system may end an app it has sent away: what was counted is kept first.
    if (gm.in.paused && unsaved_ > 0) save();
    if (night == awake && time_up() && may_call()) {
        night = calling;
        save();
        sd(gm, "play time: over after " + std::to_string(played) + " s today, the goodnight call");
        gm.app.call_id = kOwl;
        gm.goto_room(Room::room_incoming);
    }
}

// The count goes on in quiet frames (they all run, late); the goodnight call and a new day
// come in frames of their own.
int obj_bedtime::quiet_frames() const {
    Game& gm = g();
    if (day != today_text(gm)) return 0;
    long long q = kQuietAlways;
    if (night == awake && time_up()) {
        // Waiting for the child to be between things, which takes a frame that is not quiet.
        if (may_call()) return 0;
    } else if (night == awake && limit > 0 && counts_as_play(gm.room()) && !gm.in.away) {
        // The frame that counts the stretch's last second is the n-th from now.
        q = (allowed - played - 1) * R + (R - ticks) - 1;
    }
    const LocalTime t = gm.p.sys->local_time();
    const long long to_midnight_ms =
        (kSecondsADay - (t.hour * 3600LL + t.minute * 60 + std::clamp(t.second, 0, 59))) * 1000 -
        std::clamp(t.millisecond, 0, 999);
    q = std::min(q, to_midnight_ms * R / 1000 - 1);
    return static_cast<int>(std::clamp<long long>(q, 0, kQuietAlways));
}

obj_bedtime* play_clock(Game& g) { return services(g).bedtime.get(g); }

bool goodnight_call(Game& g) {
    auto* b = play_clock(g);
    return b && b->night == obj_bedtime::calling;
}

Room after_call(Game& g) {
    auto* b = play_clock(g);
    return b ? b->after_call() : Room::room_main;
}

}  // namespace db
