// The message: flies in along path0 while it grows, opens on a tap, its letter rises
// out and settles in front, and the character reads it aloud.
#pragma once

#include "core/element.h"
#include "core/base_kinds.h"

namespace db {

class obj_sms : public obj_multitouchable {
public:
    DB_KIND(obj_sms)
    enum { t_open = 0, t_read = 1 };  // timers
    int stage = 0;     // 0 arriving, 1 closed, 3 opening, 5 read
    double pos = -1;   // the letter's progress, -1 before opening
    double sc = 0.2;   // scale, the same both ways
    double path_s = 0; // distance flown along path0
    void on_create() override;
    void on_update() override;
    void on_press() override;
    void on_timer(int n) override;
    void draw() const override;
    DB_FIELDS(stage, pos, sc, path_s)
};

}  // namespace db
