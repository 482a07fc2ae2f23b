#include "core/base_kinds.h"
#include "core/game.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_retry.h"

namespace db {

// Layout of room_loading: the list element runs the screen (list, downloads, bar).
void place_room_loading(Game& g) {
    place_frame(g, false);
    g.create<obj_btn_get_list>(-1000, 0);
    g.create<obj_retry>(288, 820);  // when the pack's list does not come
}

}  // namespace db
