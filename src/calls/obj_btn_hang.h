// The hang-up button, which also drives the whole call: ring-back (outgoing calls only),
// pick-up click, the character's voice twice, the call-end tone, back to the phone.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_hang : public obj_multitouchable {
public:
    DB_KIND(obj_btn_hang)
    // Timers: the call in its order (ring-back, pick-up click, voice, voice again, end tone),
    // and the way back after a hang-up.
    enum { t_ring_back = 0, t_pick_up = 1, t_voice_again = 10, t_end_tone = 2, t_call_over = 3,
           t_hung_up = 9 };
    enum { a_hang_up = 0 };  // action
    int down = 0;
    int down_by = -1;
    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_release_any() override;
    void on_back() override;
    void on_update() override;
    void on_timer(int n) override;
    void on_screen_leave() override;
    void action(int n) override;
    DB_FIELDS(down, down_by)
};

// The character's voice, snd_l<N>.
std::string voice_name(int call_id);
// What the caller says: its voice, or the goodnight of the goodnight call.
std::string call_voice(Game& g);

}  // namespace db
