#include "calls/obj_photo_call.h"
#include "calls/obj_pick.h"
#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_incoming: the caller's photo, the slider low on the screen.
void place_room_incoming(Game& g) {
    place_frame(g, false);
    g.create<obj_photo_call>(0, 0);
    g.create<obj_pick>(g.room_w() / 2, 860);
}

}  // namespace db
