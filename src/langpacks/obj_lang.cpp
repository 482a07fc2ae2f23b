/*
 * Opens and closes the language grid. With no flag on the screen, a press is passed on to the list
 * element, made here if there is none; otherwise the list, file and flag elements are all
 * destroyed. Each update publishes the toggle's position as langx and langy, the anchor from which
 * create_buttons places the flags.
 */
#include "langpacks/obj_lang.h"

#include "app/services.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"

namespace db {

void obj_lang::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_lang_toggle");  // its box takes the presses; it draws no picture
    depth = layer::lang_toggle;
}

void obj_lang::on_update() {
    app().langx = x;
    app().langy = y;
}

void obj_lang::on_press() {
    Game& gm = g();
    // The flags are the only open state: a press while the list is still awaited goes to the list
    // element again.
    if (!gm.exists<obj_english>()) {
        auto* list = services(gm).packs.list(gm);
        if (!list) list = gm.create<obj_btn_get_list>(-1000, 0);
        event(*list, Handler::press);
        return;
    }
    gm.each<obj_btn_get_list>([&](obj_btn_get_list& l) { gm.destroy(&l); });
    gm.each<obj_file>([&](obj_file& f) { gm.destroy(&f); });
    gm.each<obj_english>([&](obj_english& f) { gm.destroy(&f); });
}

void obj_lang::on_screen_enter() {
    if (g().room() == Room::room_lang) event(*this, Handler::press);
}

// The spinner turns by the clock while the list is awaited.
int obj_lang::quiet_frames() const {
    auto* list = services(g()).packs.list(g());
    return list && !list->list_handle.none() ? 0 : kQuietAlways;
}

void obj_lang::draw() const {
    Game& gm = g();
    if (gm.exists<obj_english>()) draw_rect(gm, kDim);
    auto* list = services(gm).packs.list(gm);
    if (list && !list->list_handle.none()) {
        const SpriteDef& s = db::sprite(gm, "spr_loading");
        // At least 1, since the count divides below. Pictures change every 100 ms: with 8 of them,
        // 1,250,000 us gives 12 % 8, picture 4.
        int n = s.frames > 0 ? s.frames : 1;
        int f = static_cast<int>((gm.p.sys->now_us() / 100000) % n);
        gm.p.gfx->draw_sprite(s, f, {{gm.room_w() / 2, gm.room_h() / 2}}, {});
    }
}

}  // namespace db
