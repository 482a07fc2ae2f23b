// Parents' corner: a mail to the maker's support.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_letter : public obj_multitouchable {
public:
    DB_KIND(obj_letter)
    void on_create() override;
    void on_press() override;
};

}  // namespace db
