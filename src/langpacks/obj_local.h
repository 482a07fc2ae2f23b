// A status row: a language, and how much of its pack is present.
#pragma once

#include <string>

#include "core/base_kinds.h"

namespace db {

class obj_local : public obj_multitouchable {
public:
    DB_KIND(obj_local)
    std::string code;
    std::string name;

    void on_create() override;
    void on_press() override;
    void on_end_update() override;
    void draw() const override;
    DB_FIELDS(code, name)
};

}  // namespace db
