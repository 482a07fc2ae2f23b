#include "calls/obj_sms.h"
#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_sms: the message alone; it places itself on path0.
void place_room_sms(Game& g) {
    place_frame(g, false);
    g.create<obj_sms>(0, 0);
}

}  // namespace db
