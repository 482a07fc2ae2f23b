// Rating window: five stars lead to the app's store page.
#pragma once

#include "core/element.h"

namespace db {

class rateusFiveStarsButton : public Element {
public:
    DB_KIND(rateusFiveStarsButton)
    void on_create() override;
    void on_press() override;
    void action(int n) override;  // 0: the store page (mail) is opened, and the app ends
};

}  // namespace db
