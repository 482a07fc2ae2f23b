/*
 * Draws and runs the recorder's four buttons, which are one class told apart by `what`. The
 * buttons keep nothing about the recording themselves: they look up the obj_voice_rec in the game
 * each time, read its state to draw, and pass a press on to it. The same usable() decides both the
 * greying and whether a press counts, so the two agree.
 */
#include "recorder/obj_voice_btn.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"
#include "recorder/obj_voice_rec.h"

namespace db {

obj_voice_btn* place_voice_btn(Game& g, int what, float x, float y) {
    auto* b = g.create<obj_voice_btn>(x, y);
    b->what = what;
    // Has to follow create(): on_create has set the round sprite, and the two pills replace it
    // here.
    b->set_sprite(what == obj_voice_btn::save || what == obj_voice_btn::open ? "spr_voice_pill"
                                                                             : "spr_voice_btn");
    return b;
}

void obj_voice_btn::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_voice_btn");
}

bool obj_voice_btn::usable() const {
    auto* r = g().first<obj_voice_rec>();
    // While the recorder counts in, records or plays, all four are greyed.
    if (!r || r->stage != obj_voice_rec::idle) return false;
    switch (what) {
        case record: return r->may_record();
        case listen: return r->has(r->digit);
        // have counts the recorded digits 0 to 9, so 10 means that none is missing.
        case save: return r->have == 10;
        default: return true;
    }
}

void obj_voice_btn::action(int n) {
    auto* r = g().first<obj_voice_rec>();
    if (n != a_press || !r || !usable()) return;
    snd(g(), "snd_click");
    switch (what) {
        case record: r->record(); break;
        case listen: r->listen(); break;
        case save: r->save(); break;
        case open: r->open(); break;
        default: break;
    }
}

// Round buttons: frame 0 record, 1 record again, 2 listen, 3 and 4 those greyed; pills: 0
// save, 1 open, 2 greyed. The words under a round one, inside a pill.
void obj_voice_btn::draw() const {
    Game& gm = g();
    auto* r = gm.first<obj_voice_rec>();
    const bool on = usable();
    const Font f0{};
    const char* label = "";
    int f = 0;
    switch (what) {
        case record:
            // Greyed comes first: a record button that cannot act shows frame 3 whether or not the
            // digit is recorded, while its label still tells the two apart.
            f = !on ? 3 : r && r->has(r->digit) ? 1 : 0;
            label = r && r->has(r->digit) ? device_text(gm, "Ещё раз", "Again")
                                          : device_text(gm, "Записать", "Record");
            break;
        case listen:
            f = on ? 2 : 4;
            label = device_text(gm, "Слушать", "Listen");
            break;
        case save:
            f = on ? 0 : 2;
            label = device_text(gm, "Сохранить файл", "Save as a file");
            break;
        case open:
            f = on ? 1 : 2;
            label = device_text(gm, "Открыть файл", "Open a file");
            break;
        default: break;
    }
    gm.p.gfx->draw_sprite(*sprite, f, {{x, y}}, {});
    // The pills have their label inside, shrunk to fit beside the icon; the round buttons have it
    // below at a fixed size.
    if (what == save || what == open) {
        // Right of the picture's icon.
        const float k = font_fit(f0, label, *gm.p.gfx, 0.42f, sprite->w - 72);
        font_draw(f0, *gm.p.gfx, label, {{x + 24, y - 3}, {k, k}}, HAlign::center, VAlign::middle,
                  {on ? c_white : Color{120, 110, 100}});
    } else {
        font_draw(f0, *gm.p.gfx, label, {{x, y + sprite->h / 2 + 16}, {0.5f, 0.5f}}, HAlign::center,
                  VAlign::middle, {on ? c_ink : Color{150, 140, 130}});
    }
}

}  // namespace db
