// Rating window: five stars lead to the app's store page.
#pragma once

#include "core/element.h"

namespace db {

class rateusFiveStarsButton : public Element {
public:
    DB_KIND(rateusFiveStarsButton)
    enum { a_open = 0 };  // action; the gate's right answer fires it too
    void on_create() override;
    void on_press() override;
    void action(int n) override;  // 0: the store page (mail) is opened, and the app ends
};

}  // namespace db
