// The contacts list scroller: drag, fling, overscroll with lagging end rows, spring back.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_list_placer : public obj_multitouchable {
public:
    DB_KIND(obj_list_placer)
    double h = 150;        // row pitch
    double dy = 0;         // scroll offset; 0 shows row 0 at the scroller's y
    double her = 0;        // lower limit of dy
    double stretch = 100;  // overscroll allowance
    int drag_by = -1;
    double st_y = 0;
    double spee = 0;       // fling speed per frame
    double sp1 = 0, sp2 = 0, sp3 = 0, sp4 = 0;  // the dragging finger's last four y, oldest first
    void on_create() override;
    void on_press_any() override;
    void on_release_any() override;
    void on_update() override;
    void draw() const override {}
    // Places every row from dy.
    void place_rows();
    DB_FIELDS(h, dy, her, stretch, drag, drag_by, st_y, spee, sp1, sp2, sp3, sp4)

private:
    void end_drag();  // as the dragging finger's release: the fling starts
    int drag_at_ = 0;  // frame of the drag's press
};

class obj_list_item;
// Places one row from the scroller's dy, her, h and y.
void fix_dy(obj_list_item& row, const obj_list_placer& list);

}  // namespace db
