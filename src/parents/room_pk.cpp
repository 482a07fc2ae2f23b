#include "core/base_kinds.h"
#include "core/game.h"
#include "parents/obj_letter.h"
#include "parents/obj_other.h"
#include "parents/obj_pk_title.h"
#include "parents/obj_sw_idle.h"
#include "parents/obj_sw_volume.h"

namespace db {

// Layout of room_pk: the title, the two link buttons and the two switches in a column.
void place_room_pk(Game& g) {
    place_frame(g, true);
    const float cx = g.room_w() / 2;
    g.create<obj_pk_title>(cx, 210);
    g.create<obj_other>(cx, 350);
    g.create<obj_letter>(cx, 500);
    g.create<obj_sw_idle>(cx - 40, 700);
    g.create<obj_sw_volume>(cx - 40, 870);
}

}  // namespace db
