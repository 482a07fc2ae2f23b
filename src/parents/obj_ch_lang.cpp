#include "parents/obj_ch_lang.h"

#include "app/rooms.h"
#include "core/game.h"
#include "parents/obj_checker.h"
#include "langpacks/get_lng_numb.h"

namespace db {

void obj_ch_lang::on_create() {
    obj_pk::on_create();
    on_screen_enter();
}

void obj_ch_lang::on_screen_enter() {
    // A language chosen in the picker shows on return: its flag, or the family's picture.
    set_sprite(lang_sprite(app().current_mod));
    frame = static_cast<float>(lang_frame(app().current_mod));
}

void obj_ch_lang::action(int n) {
    if (n == obj_checker::a_passed) g().goto_room(Room::room_lang);
}

}  // namespace db
