// The recorder's stop key: stops the recording, plays it and goes back to the phone.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_stop : public obj_multitouchable {
public:
    DB_KIND(obj_stop)
    enum { a_stop = 0 };  // action
    int down = 0;
    bool stopped = false;  // the stop runs once, however many ways ask for it in a frame
    void on_create() override;
    void on_press() override { down = 1; }
    void on_release() override;
    void on_release_any() override { down = 0; }
    void on_back() override;
    void action(int n) override;
    DB_FIELDS(down, stopped, mt_enabled)
};

}  // namespace db
