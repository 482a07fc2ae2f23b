#include "recorder/obj_bar.h"

#include "core/game.h"
#include "core/util.h"
#include "recorder/obj_stop.h"

namespace db {

void obj_bar::on_create() {
    set_sprite("spr_rec_bar");
    st = 0;
}

// Counts the frames shown, so the stop comes at ten seconds whether or not a frame is drawn.
void obj_bar::on_end_update() {
    st += 1;
    if (st >= 10 * R)
        if (auto* stop = g().first<obj_stop>()) stop->action(obj_stop::a_stop);
}

void obj_bar::draw() const {
    Graphics& gfx = *g().p.gfx;
    gfx.draw_sprite(*sprite, 0, {{x, y}}, {});
    const float h = sprite->h;
    const float filled = 473.0f * st / (10 * R);
    gfx.draw_sprite_part(*sprite, 1, {45, 0, filled, h}, {x - 218, y - h / 2}, {1, 1}, {});
}

}  // namespace db
