#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_sms.
void place_room_sms(Game& g) {
    place_frame(g, false);
}

}  // namespace db
