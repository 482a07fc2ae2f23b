// A flag of the language grid: a press chooses its language two frames later.
#pragma once

#include <string>

#include "core/base_kinds.h"

namespace db {

class obj_btn_get_list;

class obj_english : public obj_btn_dummy2 {
public:
    DB_KIND(obj_english)
    enum { t_choose = 0 };  // timer: the choice is carried out
    std::string code;
    int ready = 0;
    float kx = 0, ky = 0, ref_scale = 1;

    void on_create() override;
    void action(int n) override;
    void on_timer(int n) override;
    void draw() const override;
    DB_FIELDS(code, ready, kx, ky, ref_scale)
};

// Builds the grid from the list element's langs and files; 1: ready languages only.
void create_buttons(obj_btn_get_list& list, int loaded_only);

}  // namespace db
