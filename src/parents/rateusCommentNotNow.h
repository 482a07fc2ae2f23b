// Comment window: no letter, and no more asking.
#pragma once

#include "core/element.h"

namespace db {

class rateusCommentNotNow : public Element {
public:
    DB_KIND(rateusCommentNotNow)
    void on_create() override;
    void on_press() override;
};

}  // namespace db
