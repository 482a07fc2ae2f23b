/*
 * Draws the signal picture and the current time where the room has bars; a timer that re-arms
 * itself picks the picture's frame anew at random intervals.
 */
#include "phone/obj_signal.h"

#include <algorithm>

#include "core/util.h"

namespace db {

namespace {
constexpr int kFlickerWait = 150;
constexpr Color kClockColor{36, 64, 106};
std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

std::string clock_text(const LocalTime& t) { return two(t.hour) + ":" + two(t.minute); }

bool status_bar_hidden(Game& g) { return !g.room_def().bars; }

void obj_signal::on_create() {
    set_sprite("spr_signal");
    set_timer(t_flicker, g().irandom(kFlickerWait));
}

void obj_signal::on_timer(int n) {
    if (n != t_flicker) return;
    set_timer(t_flicker, g().irandom(kFlickerWait));
    frame = g().irandom(sprite ? sprite->frames - 1 : 0);
}

// The clock shows minutes: the frames that surely begin before the minute turns.
int obj_signal::quiet_frames() const {
    if (status_bar_hidden(g())) return kQuietAlways;
    const LocalTime t = g().p.sys->local_time();
    // At 30 s and 500 ms, 60000 - 30000 - 500 leaves 29500 ms. A leap second, 60, counts as 59, so
    // at least 1 ms is left.
    const int left_ms = 60000 - std::clamp(t.second, 0, 59) * 1000 - std::clamp(t.millisecond, 0, 999);
    // Rounded down and one frame less, so the quiet ends before the minute turns; close to the
    // turn this would go below 0.
    return std::max(0, left_ms * R / 1000 - 1);
}

void obj_signal::draw() const {
    Game& gm = g();
    if (status_bar_hidden(gm)) return;
    draw_me_big(*this);
    font_draw(Font{}, *gm.p.gfx, clock_text(gm.p.sys->local_time()), {{20, y}, {0.7f, 0.7f}},
              HAlign::left, VAlign::middle, {kClockColor});
}

}  // namespace db
