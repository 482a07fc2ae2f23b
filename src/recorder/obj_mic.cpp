/*
 * Does nothing but set its sprite when it is created.
 */
#include "recorder/obj_mic.h"

namespace db {

void obj_mic::on_create() {
    set_sprite("spr_mic");
}

}  // namespace db
