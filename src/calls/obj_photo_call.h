// The caller's photo on the incoming call screen; a press on it answers.
#pragma once

#include "core/base_kinds.h"

namespace db {

class obj_photo_call : public obj_multitouchable {
public:
    DB_KIND(obj_photo_call)
    void on_create() override;
    void on_press() override;
};

}  // namespace db
