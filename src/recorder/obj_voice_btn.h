// A button of the family's recorder: record (or record again), listen, save the ten as a
// file, open such a file. Greyed while it cannot act.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_voice_btn : public obj_btn_dummy2 {
public:
    DB_KIND(obj_voice_btn)
    enum { record = 0, listen = 1, save = 2, open = 3 };  // what
    int what = record;
    void on_create() override;
    void action(int n) override;
    void draw() const override;
    DB_FIELDS(what)

    bool usable() const;
};

// Places one at (x, y).
obj_voice_btn* place_voice_btn(Game& g, int what, float x, float y);

}  // namespace db
