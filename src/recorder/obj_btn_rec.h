// The record key on the keypad: a tap records (first time) or plays back, a long press
// records anew.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_rec : public obj_btn_dummy {
public:
    DB_KIND(obj_btn_rec)
    void on_create() override;
    void on_update() override;
    void action(int n) override;
    void on_screen_leave() override;
    void on_screen_enter() override;
    void on_app_start() override;
    bool grows_while_held() const override { return true; }
    DB_FIELDS(down, tim, timeout, step)
};

}  // namespace db
