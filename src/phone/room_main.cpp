#include "core/base_kinds.h"
#include "core/game.h"
#include "core/obj_bm_timeout.h"
#include "ads/obj_ads_push.h"

namespace db {

// Layout of room_main.
void place_room_main(Game& g) {
    place_frame(g, false);
    g.app.scale = 1;  // before any element below uses ko
    if (!g.find_any<obj_bm_timeout>()) g.create<obj_bm_timeout>(0, 0);
    if (!g.find_any<obj_ads_push>()) g.create<obj_ads_push>(0, 0);  // one for the whole run
    g.create<obj_cover>(0, 0);
    g.create<obj_cover2>(0, 0);
}

}  // namespace db
