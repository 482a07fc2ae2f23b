// Parents' corner: how long the child plays before the goodnight call, a row of four
// choices (no limit, 10, 20, 30 minutes) with the time played today under it.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_play_limit : public obj_multitouchable {
public:
    DB_KIND(obj_play_limit)
    static constexpr float kStep = 130;  // between the choices' centres
    int limit = 0;                       // minutes, as the play clock has it
    void on_create() override;
    void on_update() override;
    void on_press_any() override;
    void draw() const override;
    DB_FIELDS(limit)

    // The centre of choice i (0 no limit, 1..3 the minutes).
    float choice_x(int i) const;
};

}  // namespace db
