// The song key: starts a random song or stops the one playing; while a song plays it
// wiggles and, through timer 0, hints a phone-book number digit by digit.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_play : public obj_btn_dummy2 {
public:
    DB_KIND(obj_btn_play)
    enum { t_hint = 0 };  // timer
    void on_create() override;
    void on_update() override;
    void on_timer(int n) override;
    void on_screen_leave() override;
    void action(int n) override;
    DB_FIELDS(step, down)
};

}  // namespace db
