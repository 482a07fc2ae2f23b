// A digit's key on the family's recorder: shows the digit and whether it is recorded; a
// press shows it on the card, to hear it or say it again.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_voice_key : public obj_btn_dummy2 {
public:
    DB_KIND(obj_voice_key)
    int digit = 0;
    void on_create() override;
    void action(int n) override;
    void draw() const override;
    DB_FIELDS(digit)
};

}  // namespace db
