/*
 * Draws the sleeping picture with two lines of text under it, in the device's language. A press
 * goes to the play clock, which is looked up anew each time.
 */
#include "parents/obj_sleep.h"

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"
#include "parents/obj_bedtime.h"

namespace db {

namespace {
constexpr Color kNightInk{201, 196, 232};
}

void obj_sleep::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_sleep");
}

void obj_sleep::on_press_any() {
    auto* b = play_clock(g());
    // While the clock still says time is up, a touch changes nothing; without a clock it does
    // nothing either.
    if (b && !b->time_up()) b->wake();
}

void obj_sleep::draw() const {
    Game& gm = g();
    draw_me_big(*this);
    const Font f0{};
    font_draw(f0, *gm.p.gfx, device_text(gm, "Спокойной ночи!", "Good night!"),
              {{gm.room_w() / 2, y + 280}}, HAlign::center, VAlign::middle, {kNightInk, 0.9f});
    font_draw(f0, *gm.p.gfx,
              device_text(gm, "Телефон спит. Взрослый разбудит его замком.",
                          "The phone is asleep. A grown-up wakes it with the lock."),
              {{gm.room_w() / 2, y + 340}, {0.42f, 0.42f}}, HAlign::center, VAlign::middle,
              {kNightInk, 0.75f});
}

}  // namespace db
