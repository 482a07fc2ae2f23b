#include "langpacks/obj_local.h"

#include "app/services.h"
#include "core/texts.h"
#include "core/util.h"
#include "langpacks/get_lng_numb.h"
#include "langpacks/obj_btn_get_list.h"

namespace db {

void obj_local::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_local");
    depth = layer::lang_rows;
    name = "";
}

void obj_local::on_press() { app().current_mod = code; }

void obj_local::on_end_update() { frame = app().current_mod == code ? 1 : 0; }

void obj_local::draw() const {
    Game& gm = g();
    draw_me_big(*this);
    // Two lines 20 units apart in a 70-unit row: font0 at half its size.
    const float k = 0.5f;
    // A caption that is just the code shows as the language's own name.
    if (name == code && has_lang_name(code))
        draw_lang_name(gm, code, x, y - 12, 0.6f);
    else
        gm.p.gfx->draw_text(name, {{x, y - 10}, {k, k}}, HAlign::center, VAlign::middle, {c_black});
    auto* list = services(gm).packs.list(gm);
    const std::vector<std::string> none;
    struct State {
        const char* text;
        Color c;
    };
    static const State states[] = {{"Не загружен", {255, 0, 0}},
                                   {"Частично загружен", {0, 0, 255}},
                                   {"Загружен", {0, 128, 0}}};
    // The built-in language is ready without a pack: "not loaded" under it would mislead.
    static const State built_in = {"Встроенный", {0, 128, 0}};
    const State& st = is_local_lng(code) ? built_in
                                         : states[is_loaded(gm, list ? list->files : none, code)];
    gm.p.gfx->draw_text(for_grownups(gm, st.text), {{x, y + 10}, {k, k}}, HAlign::center,
                        VAlign::middle, {st.c});
}

}  // namespace db
