// Closes the rating dialog, and so the app; the back key presses it.
#pragma once

#include "core/element.h"

namespace db {

class rateusCross : public Element {
public:
    DB_KIND(rateusCross)
    void on_create() override;
    void on_press() override;
    void on_back() override;
};

}  // namespace db
