// Parents' corner: the screen's title.
#pragma once

#include "core/element.h"

namespace db {

class obj_pk_title : public Element {
public:
    DB_KIND(obj_pk_title)
    std::string text;
    void on_create() override;
    void draw() const override;
    DB_FIELDS(text)
};

}  // namespace db
