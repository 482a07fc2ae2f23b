// A message for a grown-up, drawn over the screen for a few seconds. It takes no touches
// and holds nothing up; it outlives screen changes, since a failed download shows its
// message and returns to the phone in the same step.
#pragma once

#include <string>
#include <vector>

#include "core/element.h"

namespace db {

class obj_message : public Element {
public:
    DB_KIND(obj_message)
    enum { t_shown = 0 };  // timer: its time is up
    std::vector<std::string> lines;  // the text as shown, split at "#"
    void on_create() override;
    void on_timer(int n) override;
    void draw() const override;
    DB_FIELDS(lines)

    // Shows the text (in place of any message still on screen).
    static void show(Game& g, const std::string& text);
};

}  // namespace db
