// The dialer display: the digits typed, the matched character's face, the fade, and
// the idle timer that lets a character call in or send a message.
#pragma once

#include <string>

#include "core/base_kinds.h"

namespace db {

class obj_dialer : public obj_multitouchable {
public:
    DB_KIND(obj_dialer)
    enum { t_pause = 0, t_idle = 1 };  // timers: the display's pause, an idle call
    std::string str, pre_str;
    double al = -1;  // fade: below 0 when none runs
    int img = -1;    // matched character, -1 for none
    int idle_calls = 1;  // the parents' switch: 0, the idle timer brings nothing
    void on_create() override;
    void on_press_any() override;
    void on_update() override;
    void on_timer(int n) override;
    void on_space() override;
    void draw() const override;
    // The fade counts on even when there is nothing left to show fading.
    int quiet_frames() const override { return al >= 0 ? 0 : kQuietAlways; }
    DB_FIELDS(str, pre_str, al, img, idle_calls)

private:
    void hold_idle_call();
    int seen_ = -1;  // frame of the last update; a gap means an overlay suspended us
};

// The phone-book index that a typed text matches, -1 for none; leading zeros do not count.
int phone_lookup(const std::vector<int>& phones, const std::string& str);
// A random character sends a message, or calls in.
void go_sms(Game& g);
void go_call(Game& g);

}  // namespace db
