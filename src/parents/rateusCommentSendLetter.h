// Comment window: a mail to the maker's support.
#pragma once

#include "core/element.h"

namespace db {

class rateusCommentSendLetter : public Element {
public:
    DB_KIND(rateusCommentSendLetter)
    void on_create() override;
    void on_press() override;
};

}  // namespace db
