// The face of the character on the line and its number, on the outgoing call screen.
#pragma once

#include "core/element.h"

namespace db {

class obj_call_face : public Element {
public:
    DB_KIND(obj_call_face)
    void on_create() override;
    void draw() const override;
};

}  // namespace db
