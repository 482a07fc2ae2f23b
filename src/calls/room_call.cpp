#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_call.
void place_room_call(Game& g) {
    place_frame(g, true);
}

}  // namespace db
