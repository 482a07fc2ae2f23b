#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_incoming.
void place_room_incoming(Game& g) {
    place_frame(g, false);
}

}  // namespace db
