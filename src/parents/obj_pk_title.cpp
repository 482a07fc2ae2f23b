#include "parents/obj_pk_title.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"

namespace db {

void obj_pk_title::on_create() {
    text = device_text(g(), "Для родителей", "For parents");
}

void obj_pk_title::draw() const {
    font_draw(Font{}, *g().p.gfx, text, x, y, HAlign::center, VAlign::middle, 1.2f, 1.2f, 0,
              Color{59, 42, 31}, 1);
}

}  // namespace db
