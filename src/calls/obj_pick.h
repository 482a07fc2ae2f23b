// The incoming call's slider: slide the knob left (or tap the green icon) to answer, right
// (or tap the red icon) to decline. Left alone, the call picks itself up and plays the
// child's recording, when there is one.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_pick : public obj_multitouchable {
public:
    DB_KIND(obj_pick)
    enum { t_no_answer = 0, t_message = 1, t_beep = 2 };  // timers
    enum { a_slide_end = 0, a_answer = 1, a_decline = 2 };  // actions
    double dx = 0;     // knob offset from x
    double shift = 0;  // icons' distance from x
    int down = 0;
    int down_by = -1;
    double sx = 0;     // holding finger's x minus x at the press
    int step = 0;      // wiggle phase
    void on_create() override;
    void on_destroy() override;
    void on_screen_leave() override;
    void on_press() override;
    void on_press_any() override;
    void on_release_any() override;
    void on_update() override;
    void on_timer(int n) override;
    void action(int n) override;
    void draw() const override;
    DB_FIELDS(dx, shift, down, down_by, sx, step)

private:
    int down_at_ = 0;  // frame of the slide's press
};

}  // namespace db
