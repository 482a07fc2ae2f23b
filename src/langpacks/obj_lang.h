// The picker's toggle: opens the language grid (asking the server, or from the stored
// lists) and closes it; dims the screen behind the flags and turns the spinner.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_lang : public obj_multitouchable {
public:
    DB_KIND(obj_lang)
    void on_create() override;
    void on_update() override;
    void on_press() override;
    void on_screen_enter() override;
    void draw() const override;
    int quiet_frames() const override;
};

}  // namespace db
