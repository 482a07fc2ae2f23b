// Parents' corner: the switch for the calls and messages that come when the phone is left
// alone (the dialer's idle call). Stored in "mod.ini", on by default.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_sw_idle : public obj_multitouchable {
public:
    DB_KIND(obj_sw_idle)
    int on = 1;
    void on_create() override;
    void on_press() override;
    void draw() const override;
    DB_FIELDS(on)
};

}  // namespace db
