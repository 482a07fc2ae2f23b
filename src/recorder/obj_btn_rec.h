// The record key on the keypad.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_rec : public obj_btn_dummy {
public:
    DB_KIND(obj_btn_rec)
    void on_create() override;
    bool grows_while_held() const override { return true; }
    DB_FIELDS(down, tim, timeout, step)
};

}  // namespace db
