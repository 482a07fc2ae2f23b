// Comment window: a mail to the maker's support.
#pragma once

#include "core/element.h"

namespace db {

class rateusCommentSendLetter : public Element {
public:
    DB_KIND(rateusCommentSendLetter)
    void on_create() override;
    void on_press() override;
    void action(int n) override;  // 0: the store page (mail) is opened, and the app ends
};

}  // namespace db
