// The press area over the clock text: a press plays the clock tap.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_clock : public obj_multitouchable {
public:
    DB_KIND(obj_clock)
    void on_create() override;
    void on_press() override;
    void draw() const override {}  // the signal element writes the text

private:
    SpriteDef area_;  // an invisible box over the text, the only "picture" it has
};

}  // namespace db
