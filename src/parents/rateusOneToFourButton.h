// Rating window: one to four stars lead to the comment window.
#pragma once

#include "core/element.h"

namespace db {

class rateusOneToFourButton : public Element {
public:
    DB_KIND(rateusOneToFourButton)
    void on_create() override;
    void on_press() override;
};

}  // namespace db
