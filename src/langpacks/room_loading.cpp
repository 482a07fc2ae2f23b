#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_loading.
void place_room_loading(Game& g) {
    place_frame(g, false);
}

}  // namespace db
