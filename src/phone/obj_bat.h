// The status bar's battery: flickers at random; a press plays a charging animation.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_bat : public obj_multitouchable {
public:
    DB_KIND(obj_bat)
    enum { t_flicker = 0 };  // timer
    int step = 0;  // animation counter, 0 when idle
    void on_create() override;
    void on_timer(int n) override;
    void on_press() override;
    void on_update() override;
    void draw() const override;
    int quiet_frames() const override { return step > 0 ? 0 : kQuietAlways; }  // charging
    DB_FIELDS(step)
};

}  // namespace db
