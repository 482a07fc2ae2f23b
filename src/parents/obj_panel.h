// The drawer at the left edge of the main screen; it carries the grown-ups' buttons.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_panel : public obj_multitouchable {
public:
    DB_KIND(obj_panel)
    enum { t_free = 0 };  // timer: the drawer may move again
    int down = 0;      // a finger drags the drawer
    int down_by = 0;   // the finger of the last drag; kept after it ends
    int free = 1;      // 1: eases shut when out; 0: held
    int goout = 0;     // sliding out after a tap
    int dow = 0;       // pressed while shut, until the next release on it
    float s_y = -1000; // the primary pointer's x at that press
    void on_create() override;
    void on_app_start() override;
    void on_press() override;
    void on_press_any() override;
    void on_release() override;
    void on_release_any() override;
    void on_timer(int n) override;
    void on_update() override;
    void on_resize(const View& before) override;
    // A press that opens or drags the drawer, on its picture or in the strip left of its
    // x + 30 where a press starts a drag, must not also type the key beneath.
    bool covers_touches() const override { return true; }
    bool keeps_touch_at(float px, float py) const override;
    DB_FIELDS(down, down_by, free, goout, dow, s_y, mt_enabled)

    // Distance from the view's left edge to the drawer's x when fully out.
    float out_x() const;
    // A press left of this starts a drag.
    float drag_edge() const;

private:
    void end_drag();
    int down_at_ = 0;  // frame of the drag's press
};

}  // namespace db
