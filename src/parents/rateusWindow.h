// The rating window: it stops the rest of the app; every way out ends it.
#pragma once

#include <vector>

#include "core/element.h"

namespace db {

class rateusWindow : public Element {
public:
    DB_KIND(rateusWindow)
    std::vector<int> controls;  // serials of its three controls
    void on_create() override;
    void on_destroy() override;
    void on_screen_leave() override;
    void draw() const override;
    bool holds_screen() const override { return true; }
    DB_FIELDS(controls)
};

}  // namespace db
