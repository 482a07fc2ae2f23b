#include "calls/obj_list_placer.h"
#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_list: the list's top (row 0's centre) below the banner's band.
void place_room_list(Game& g) {
    place_frame(g, true);
    g.create<obj_list_placer>(0, 180);
}

}  // namespace db
