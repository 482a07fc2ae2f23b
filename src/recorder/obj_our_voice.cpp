/*
 * Picks its frame once, by device_ru; a release clicks and goes to room_voice.
 */
#include "recorder/obj_our_voice.h"

#include "core/texts.h"
#include "core/util.h"

namespace db {

void obj_our_voice::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_our_btn");
    frame = device_ru(g()) ? 1 : 0;
}

void obj_our_voice::on_release() {
    snd(g(), "snd_click");
    g().goto_room(Room::room_voice);
}

}  // namespace db
