#include "app/rooms.h"
#include "core/base_kinds.h"
#include "core/game.h"
#include "recorder/obj_voice_btn.h"
#include "recorder/obj_voice_key.h"
#include "recorder/obj_voice_rec.h"

namespace db {

// Layout of room_voice, the family's recorder: the card with the digit, its meter and a
// word for the grown-up; record and listen under it; the ten digits' keys in two rows; the
// file's two buttons low beside the back button, which leads back to the parents' corner.
void place_room_voice(Game& g) {
    place_frame(g, true);
    if (auto* back = g.first<obj_back>()) back->to = Room::room_pk;
    const float cx = g.room_w() / 2;
    g.create<obj_voice_rec>(cx, 320);
    place_voice_btn(g, obj_voice_btn::listen, cx - 90, 625);
    place_voice_btn(g, obj_voice_btn::record, cx + 90, 625);
    for (int d = 0; d < 10; ++d) {
        auto* k = g.create<obj_voice_key>(cx + ((d % 5) - 2) * 104.0f, d < 5 ? 780.0f : 872.0f);
        k->digit = d;
    }
    place_voice_btn(g, obj_voice_btn::save, 250, 965);
    place_voice_btn(g, obj_voice_btn::open, 458, 965);
}

}  // namespace db
