#include "recorder/obj_stop.h"

#include "core/util.h"

namespace db {

void obj_stop::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_stop");
    down = 0;
}

void obj_stop::on_release() {
    if (down) {
        down = 0;
        action(a_stop);
    }
}

// The back key stops and keeps the recording, as the stop key does.
void obj_stop::on_back() { action(a_stop); }

void obj_stop::action(int n) {
    if (n != a_stop || stopped) return;
    stopped = true;
    sd(g(), "going to stop rec from obj_stop");
    g().p.rec->stop_rec();
    sd(g(), "after  rec before play");
    g().p.rec->start_play("1.dat");
    sd(g(), "after play");
    g().goto_room(Room::room_main);
}

}  // namespace db
