#include "core/base_kinds.h"
#include "core/game.h"
#include "parents/obj_sleep.h"
#include "parents/obj_wake.h"

namespace db {

// Layout of room_sleep: the moon asleep in the middle, the lock low on the right, out of
// the way of a child's hands.
void place_room_sleep(Game& g) {
    place_frame(g, false);
    g.create<obj_sleep>(g.room_w() / 2, 400);
    g.create<obj_wake>(g.room_w() - 90, 930);
}

}  // namespace db
