#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_lang.
void place_room_lang(Game& g) {
    place_frame(g, true);
}

}  // namespace db
