// The recorder screen's microphone picture.
#pragma once

#include "core/element.h"

namespace db {

class obj_mic : public Element {
public:
    DB_KIND(obj_mic)
    void on_create() override;
};

}  // namespace db
