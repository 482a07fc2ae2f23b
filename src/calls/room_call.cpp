#include "calls/obj_btn_hang.h"
#include "calls/obj_call_face.h"
#include "core/base_kinds.h"
#include "core/game.h"

namespace db {

// Layout of room_call: the face on the line, its number, the hang-up button. The
// hang-up button and the back key are the ways off, so no back button stands here.
void place_room_call(Game& g) {
    place_frame(g, false);
    g.create<obj_call_face>(g.room_w() / 2, 400);
    g.create<obj_btn_hang>(g.room_w() / 2, 880);
}

}  // namespace db
