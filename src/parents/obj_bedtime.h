// The play clock behind the parents' play-time setting: it counts the child's time with the
// app in front, day by day, and when a stretch is over a character calls to say goodnight
// and the phone goes to sleep until a grown-up wakes it. One element for the whole run.
#pragma once

#include <string>

#include "core/element.h"
#include "app/rooms.h"

namespace db {

class obj_bedtime : public Element {
public:
    DB_KIND(obj_bedtime)
    enum { awake = 0, calling = 1, asleep = 2 };  // night
    static constexpr int kLimits[] = {0, 10, 20, 30};  // the setting's choices, minutes
    static constexpr int kOwl = 9;                     // who calls to say goodnight
    static constexpr int kSaveEvery = 10;              // seconds of play between saves

    int limit = 0;           // minutes of play a stretch lasts; 0 no limit
    long long played = 0;    // seconds played today
    long long allowed = 0;   // seconds of today's play after which the goodnight call comes
    std::string day;         // the day that `played` counts, "2026-01-31"
    int night = awake;
    int ticks = 0;           // frames in front counted toward the next second

    void on_create() override;
    void on_screen_enter() override;
    void on_update() override;
    int quiet_frames() const override;
    void draw() const override {}
    DB_FIELDS(limit, played, allowed, day, night, ticks)

    // The parents' setting: a new stretch of that many minutes starts now.
    void set_limit(int minutes);
    // A grown-up at the gate of the sleeping phone: another stretch.
    void wake();
    // The stretch is over (there is a limit and it is played).
    bool time_up() const { return limit > 0 && played >= allowed; }
    // Where a call ends: the sleeping screen after the goodnight call, else the phone.
    Room after_call();

private:
    void load();
    void save();
    void new_day_if_due();
    bool may_call() const;
    int unsaved_ = 0;  // seconds counted since the last save
};

// The play clock of the run, once the first main screen has made it.
obj_bedtime* play_clock(Game& g);
// Whether the call on the screen is the goodnight call.
bool goodnight_call(Game& g);
// The screen a finished call goes back to (room_main, or room_sleep after the goodnight).
Room after_call(Game& g);
// The screens whose time counts as play: the phone and what it leads to, not the grown-ups'.
bool counts_as_play(Room r);

}  // namespace db
