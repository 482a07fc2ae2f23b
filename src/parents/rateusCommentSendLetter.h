// Comment window: a mail to the maker's support.
#pragma once

#include "core/element.h"

namespace db {

class rateusCommentSendLetter : public Element {
public:
    DB_KIND(rateusCommentSendLetter)
    enum { a_open = 0 };  // action; the gate's right answer fires it too
    void on_create() override;
    void on_press() override;
    void action(int n) override;  // 0: the store page (mail) is opened, and the app ends
};

}  // namespace db
