#include "core/base_kinds.h"
#include "core/game.h"
#include "recorder/obj_bar.h"
#include "recorder/obj_mic.h"
#include "recorder/obj_stop.h"

namespace db {

// Layout of room_rec: the microphone in the middle, the bar under it, the stop key below.
void place_room_rec(Game& g) {
    place_frame(g, false);
    g.create<obj_mic>(288, 400);
    // x - 218 is where the bar's filled part begins: the bar is centred on the layout.
    g.create<obj_bar>(269.5f, 700);
    g.create<obj_stop>(288, 860);
}

// Entering the recorder starts recording.
void setup_room_rec(Game& g) { g.p.rec->start_rec("1.dat"); }

}  // namespace db
