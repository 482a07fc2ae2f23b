/*
 * Draws the heading of the parents' corner, centred on its position, in words picked once at
 * creation by the device's language.
 */
#include "parents/obj_pk_title.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"

namespace db {

void obj_pk_title::on_create() {
    text = device_text(g(), "Для родителей", "For parents");
}

void obj_pk_title::draw() const {
    font_draw(Font{}, *g().p.gfx, text, {{x, y}, {1.2f, 1.2f}}, HAlign::center, VAlign::middle,
              {Color{59, 42, 31}});
}

}  // namespace db
