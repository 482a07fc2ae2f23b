#include "langpacks/obj_retry.h"

#include "app/services.h"
#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"

namespace db {

void obj_retry::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_retry");
    depth = layer::lang_rows;
    frame = device_ru(g()) ? 1 : 0;
}

void obj_retry::on_end_update() {
    auto* list = services(g()).packs.list(g());
    notice_ = list ? list->notice : 0;
}

void obj_retry::on_press() {
    Game& gm = g();
    auto* list = services(gm).packs.list(gm);
    if (!list || list->notice == obj_btn_get_list::n_none) return;  // not shown
    // As the toggle closes and opens the grid: what the stored lists made goes, and the list
    // element asks the server again (or, still offline, shows the same).
    gm.each<obj_file>([&](obj_file& f) { gm.destroy(&f); });
    gm.each<obj_english>([&](obj_english& f) { gm.destroy(&f); });
    list->notice = obj_btn_get_list::n_none;
    snd(gm, "snd_click");
    event(*list, Handler::press);
}

void obj_retry::draw() const {
    if (notice_ == obj_btn_get_list::n_none) return;
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const char* text =
        notice_ == obj_btn_get_list::n_offline
            ? device_text(gm, "Для других языков нужен интернет:#подключитесь и повторите.",
                          "Other languages need the internet:#connect, then try again.")
            : device_text(gm, "Сервер голосов не отвечает.#Проверьте интернет и повторите.",
                          "The voice server does not answer.#Check the internet, then try again.");
    const std::string t = text;
    const auto cut = t.find('#');
    const Font f0{};
    const float k = 0.6f;
    // On a plate of its own: the picker dims the screen, the loading screen does not.
    gfx.draw_rect({x - 272, y - 134}, {x + 272, y - 54}, {c_cream, 0.92f});
    font_draw(f0, gfx, t.substr(0, cut), {{x, y - 110}, {k, k}}, HAlign::center, VAlign::middle,
              {c_ink});
    font_draw(f0, gfx, t.substr(cut + 1), {{x, y - 78}, {k, k}}, HAlign::center, VAlign::middle,
              {c_ink});
    draw_me_big(*this);
}

}  // namespace db
