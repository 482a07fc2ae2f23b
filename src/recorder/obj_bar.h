// The recorder's bar: fills in ten seconds, then stops the recording.
#pragma once

#include "core/element.h"

namespace db {

class obj_bar : public Element {
public:
    DB_KIND(obj_bar)
    int st = 0;
    void on_create() override;
    void on_end_update() override;
    void draw() const override;
    DB_FIELDS(st)
};

}  // namespace db
