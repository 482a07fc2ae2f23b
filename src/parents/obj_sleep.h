// The sleeping phone: the moon asleep and a word for grown-ups. Touches make no sound; on a
// new day the first touch wakes the phone by itself.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_sleep : public obj_multitouchable {
public:
    DB_KIND(obj_sleep)
    void on_create() override;
    void on_press_any() override;
    void draw() const override;
};

}  // namespace db
