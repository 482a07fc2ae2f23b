#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_list.
void place_room_list(Game& g) {
    place_frame(g, true);
}

}  // namespace db
