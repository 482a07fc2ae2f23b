// The sleeping phone's lock: the parents' gate, and a right answer wakes the phone for
// another stretch of play.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_wake : public obj_btn_dummy2 {
public:
    DB_KIND(obj_wake)
    void on_create() override;
    void on_press() override;     // the gate
    void action(int n) override;  // obj_checker::a_passed: awake
};

}  // namespace db
