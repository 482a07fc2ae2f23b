// A number key of the keypad.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_btn : public obj_btn_dummy2 {
public:
    DB_KIND(obj_btn)
    int numb = 0;  // the key's digit, set by the placer
    void on_create() override;
    void on_update() override;
    void on_end_update() override;
    void action(int n) override;
    void draw() const override;
    // While a song plays, this key types the hinted digit.
    bool hinted() const;
    char keyboard_key() const override { return static_cast<char>('0' + numb); }
    DB_FIELDS(numb, step, ang, down)
};

}  // namespace db
