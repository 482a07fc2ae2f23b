#include "core/base_kinds.h"
#include "core/game.h"
#include "parents/obj_letter.h"
#include "parents/obj_other.h"
#include "parents/obj_pk_title.h"
#include "parents/obj_play_limit.h"
#include "parents/obj_sw_idle.h"
#include "parents/obj_sw_volume.h"
#include "recorder/obj_our_voice.h"

namespace db {

namespace {
// The link buttons at three quarters of their pictures, so the settings fit below them
// on every screen: the layout's whole height is always in view.
template <class T>
void small_button(Game& g, float y) {
    auto* b = g.create<T>(g.room_w() / 2, y);
    b->xscale = b->yscale = 0.75f;
}
}  // namespace

// Layout of room_pk, one centred column: the title, the link buttons and the way to the
// family's recorder, then the settings (the two switches, whose words stand above them, and
// the play time), clear of the back button.
void place_room_pk(Game& g) {
    place_frame(g, true);
    const float cx = g.room_w() / 2;
    g.create<obj_pk_title>(cx, 120);
    small_button<obj_other>(g, 205);
    small_button<obj_letter>(g, 290);
    small_button<obj_our_voice>(g, 375);
    g.create<obj_sw_idle>(cx - 40, 545);
    g.create<obj_sw_volume>(cx - 40, 700);
    g.create<obj_play_limit>(cx, 850);
}

}  // namespace db
