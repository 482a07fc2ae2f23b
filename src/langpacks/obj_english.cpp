/*
 * Lays out the grid of language flags and carries out the choice of one. A press only starts a
 * timer. When it fires, a built-in language or one with all its files present is written to
 * lang.ini and the main screen opens; any other code goes to the pack loader. Both ways destroy
 * the file elements and flags, the pressed one included, before the room changes.
 */
#include "langpacks/obj_english.h"

#include <cmath>

#include "app/services.h"
#include "core/util.h"
#include "langpacks/family_pack.h"
#include "langpacks/get_lng_numb.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_file.h"
#include "platform/url.h"

namespace db {

void create_buttons(obj_btn_get_list& list, int loaded_only) {
    Game& g = list.g();
    int count = 0;
    std::vector<std::string> codes = list.langs;
    // The family's own voice comes last, once all ten digits are recorded.
    if (family_ready(g)) codes.push_back(kFamilyCode);
    for (const std::string& code : codes) {
        int ready = (is_local_lng(code) || loaded(g, code, list.files)) ? 1 : 0;
        if (!ready && loaded_only) continue;
        // Columns of nine, 260 apart: count 0 stands at langx + 260, langy; count 9 starts the
        // second column at langx + 520, langy. Skipped languages do not raise count, so they leave
        // no gap.
        float x = g.app.langx + 260.0f * (count / 9 + 1);
        float y = g.app.langy + 100.0f * (count % 9);
        auto* f = g.create<obj_english>(x, y);
        f->code = code;
        f->frame = static_cast<float>(get_lng_numb(code));
        f->ready = ready;
        ++count;
    }
}

void obj_english::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_flags");
    depth = layer::lang_rows;
    kx = x / g().room_w();
    ky = y / g().room_h();
    ref_scale = 1;
    fix_pos(*this, kx, ky, ref_scale);
    frame = 0;
    ready = 0;
}

void obj_english::action(int n) {
    if (n == a_press) set_timer(t_choose, 2);
}

void obj_english::on_timer(int n) {
    if (n != t_choose) return;
    Game& gm = g();
    auto* list = services(gm).packs.list(gm);
    const std::vector<std::string> none;
    const std::string c = code;  // this element goes below
    auto close_grid = [&] {
        gm.each<obj_file>([&](obj_file& f) { gm.destroy(&f); });
        gm.each<obj_english>([&](obj_english& f) { gm.destroy(&f); });
    };
    // Without a list element the file list is empty, and then only the built-in language passes as
    // loaded.
    if (loaded(gm, c, list ? list->files : none)) {
        app().current_mod = c;
        {
            Ini ini(gm, "lang.ini");
            ini.write_text("main", "lang", c);
        }
        close_grid();
        if (is_local_lng(c) && gm.p.sys->network())
            gm.p.http->get_text(app().srv + "set_loc.php?loc=" + url_encode(c));
        gm.goto_room(Room::room_main);
    } else {
        close_grid();
        services(gm).packs.choose(gm, c);
    }
}

void obj_english::draw() const {
    Game& gm = g();
    draw_lang_picture(gm, code, x, y, 1);
    // Its own name under it, so a parent need not know the flags.
    draw_lang_name(gm, code, x, y + 50, 0.75f);
    // The badge marks a language that still has to be downloaded, near the right edge of the
    // flag's box.
    if (ready == 0) {
        float l, t, r, b;
        if (!bbox(l, t, r, b)) return;
        gm.p.gfx->draw_sprite(db::sprite(gm, "spr_dl_badge"), 0, {{r - 10, y + 25}}, {});
    }
}

}  // namespace db
