#include "app/services.h"
#include "core/base_kinds.h"
#include "core/game.h"
#include "core/obj_bm_timeout.h"
#include "ads/obj_ads_push.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "phone/obj_bat.h"
#include "phone/obj_btn_call.h"
#include "phone/obj_btn_mode.h"
#include "phone/obj_btn_placer.h"
#include "phone/obj_clock.h"
#include "phone/obj_dialer.h"
#include "phone/obj_signal.h"
#include "parents/obj_bedtime.h"
#include "parents/obj_ex.h"
#include "parents/obj_panel.h"

namespace db {

namespace {
// The phone itself: display, keypad, call and mode keys, status bar.
void place_phone(Game& g) {
    // The dialer before the keys and the call key, so that a digit typed in a frame is
    // looked up, and the call key wiggles, within that frame's updates.
    g.create<obj_dialer>(288, 250);
    g.create<obj_btn_placer>(0, 380);  // keypad rows at 435, 545, 655, 765
    g.create<obj_btn_call>(288, 905);
    g.create<obj_btn_mode>(470, 905);
    const float bar_y = 115;
    g.create<obj_signal>(432, bar_y);
    g.create<obj_bat>(512, bar_y);
    g.create<obj_clock>(20, bar_y);
}
}  // namespace

// Layout of room_main.
void place_room_main(Game& g) {
    place_frame(g, false);
    // Reads the stored language before anything uses current_mod.
    g.create<obj_btn_get_list>(-1000, 0);
    if (!g.scheduler.attached()) g.create<obj_bm_timeout>(0, 0);
    auto& ads = services(g).ads;  // one for the whole run
    if (!ads.get(g)) ads = Ref<obj_ads_push>(g.create<obj_ads_push>(0, 0));
    auto& clock = services(g).bedtime;  // and the play clock
    if (!clock.get(g)) clock = Ref<obj_bedtime>(g.create<obj_bedtime>(0, 0));
    g.create<obj_cover>(0, 0);
    g.create<obj_cover2>(0, 0);
    place_phone(g);
    // The drawer with the grown-ups' buttons, and the exit prompt.
    g.create<obj_panel>(0, 0);
    g.create<obj_ex>(0, 0);
}

}  // namespace db
