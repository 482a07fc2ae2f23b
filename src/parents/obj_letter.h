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

// What the app keeps on the device and sends where, and how to remove it, in the device's
// language: the body of the letter to support.
std::string privacy_note(Game& g);

}  // namespace db
