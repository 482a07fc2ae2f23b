// The comment window, after one to four stars: a letter to support or not now.
#pragma once

#include <vector>

#include "core/element.h"

namespace db {

class rateusCommentWindow : public Element {
public:
    DB_KIND(rateusCommentWindow)
    std::vector<int> controls;  // serials of its three controls
    void on_create() override;
    void on_destroy() override;
    void on_screen_leave() override;
    void draw() const override;
    bool holds_screen() const override { return true; }
    DB_FIELDS(controls)
};

}  // namespace db
