// Lays out the keypad when it is made: keys 1..9, then the record key, 0 and the song key.
#pragma once

#include "core/element.h"

namespace db {

class obj_btn_placer : public Element {
public:
    DB_KIND(obj_btn_placer)
    void on_create() override;
    void draw() const override {}
};

}  // namespace db
