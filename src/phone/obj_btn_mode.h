// The sound-mode key: cycles the mode of the number keys and shows the three mode icons,
// which turn into their new places after a press.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_mode : public obj_btn_dummy2 {
public:
    DB_KIND(obj_btn_mode)
    int st = -1;  // turn angle, -1 while still
    void on_create() override;
    void on_update() override;
    void action(int n) override;
    void draw() const override;
    DB_FIELDS(st, down)
};

}  // namespace db
