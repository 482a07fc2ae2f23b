// The call key: rings the character on the display, or opens the contacts list.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn_call : public obj_btn_dummy2 {
public:
    DB_KIND(obj_btn_call)
    void on_create() override;
    void on_update() override;
    void action(int n) override;
    char keyboard_key() const override { return '\n'; }
    DB_FIELDS(step, down)
};

}  // namespace db
