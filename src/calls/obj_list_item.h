// One contacts row: a character's face and number; a tap on it calls.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_list_item : public obj_multitouchable {
public:
    DB_KIND(obj_list_item)
    int numb = 0;   // row number, also the character index
    int left = 0;   // 1: face on the left
    float w = 0;    // 95 % of the layout width
    int down = 0;   // a tap pending
    int down_by = -1;
    float st_y = 0;
    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_release_any() override;
    void draw() const override;
    DB_FIELDS(numb, left, w, down, down_by, st_y)
};

}  // namespace db
