// The status bar's signal indicator, which also writes the clock text.
#pragma once

#include <string>

#include "core/element.h"

namespace db {

class obj_signal : public Element {
public:
    DB_KIND(obj_signal)
    enum { t_flicker = 0 };  // timer
    void on_create() override;
    void on_timer(int n) override;
    void draw() const override;
    int quiet_frames() const override;
};

// "HH:MM" of a local time.
std::string clock_text(const LocalTime& t);
// The status bar is hidden on the call and message screens (by the screen table).
bool status_bar_hidden(Game& g);

}  // namespace db
