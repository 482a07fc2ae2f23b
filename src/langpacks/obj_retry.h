// The language picker's (and the loading screen's) word for the grown-up when it shows only
// the languages on the device: that the others need a network, or that the voice server
// gave no list, with a button that asks again.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_retry : public obj_multitouchable {
public:
    DB_KIND(obj_retry)
    void on_create() override;
    void on_press() override;
    void on_end_update() override;
    void draw() const override;
    DB_FIELDS(mt_enabled)

private:
    int notice_ = 0;  // the list element's, as this frame ends
};

}  // namespace db
