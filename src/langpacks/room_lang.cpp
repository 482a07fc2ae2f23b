#include "core/base_kinds.h"
#include "core/game.h"
#include "langpacks/obj_lang.h"
#include "langpacks/obj_local.h"
#include "langpacks/obj_retry.h"

namespace db {

// Layout of room_lang. The toggle stands at the grid anchor that the main screen sets,
// so the grid stands in the same place with or without a network.
void place_room_lang(Game& g) {
    place_frame(g, true);
    g.create<obj_lang>(-96, 64);
    g.create<obj_retry>(288, 820);
    auto* row = g.create<obj_local>(340, 960);
    row->code = g.app.current_mod;
    row->name = g.app.current_mod;
}

}  // namespace db
