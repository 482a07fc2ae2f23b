#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_pk.
void place_room_pk(Game& g) {
    place_frame(g, true);
}

}  // namespace db
