#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_rec.
void place_room_rec(Game& g) { place_frame(g, false); }

// Entering the recorder starts recording.
void setup_room_rec(Game& g) {
    if (g.p.rec) g.p.rec->start_rec("1.dat");
}

}  // namespace db
