#include "recorder/obj_btn_rec.h"

namespace db {

void obj_btn_rec::on_create() {
    obj_btn_dummy::on_create();
    set_sprite("spr_rec_key");
    frame_speed = 0;
}

}  // namespace db
