/*
 * Shows the play-time choices as a row of segments and passes a press on to the play clock. The
 * clock owns the setting: `limit` here is a copy, refreshed on each update and right after a
 * press, that tells draw() which segment to highlight. Without a clock, presses do nothing and the
 * line with today's play is left out.
 */
#include "parents/obj_play_limit.h"

#include <cmath>
#include <iterator>

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"
#include "parents/obj_bedtime.h"

namespace db {

namespace {
constexpr int kLimitChoices = static_cast<int>(std::size(obj_bedtime::kLimits));
}  // namespace

void obj_play_limit::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_segment");
    // Takes the clock's limit at once, so the first picture need not wait for an update.
    on_update();
}

void obj_play_limit::on_update() {
    if (auto* b = play_clock(g())) limit = b->limit;
}

// Centres the row on x: with four choices the offsets are -1.5, -0.5, 0.5 and 1.5 steps. Dividing
// by 2.0f keeps the half that integer division would drop.
float obj_play_limit::choice_x(int i) const { return x + (i - (kLimitChoices - 1) / 2.0f) * kStep; }

void obj_play_limit::on_press_any() {
    const float px = g().mdx(gpress_by), py = g().mdy(gpress_by);
    auto* b = play_clock(g());
    if (!b || std::fabs(py - y) > sprite->h / 2) return;
    for (int i = 0; i < kLimitChoices; ++i) {
        if (std::fabs(px - choice_x(i)) > sprite->w / 2) continue;
        // Called even when this choice is the current one, so pressing it again also starts a new
        // stretch.
        b->set_limit(obj_bedtime::kLimits[i]);
        limit = b->limit;
        snd(g(), "snd_click");
        return;
    }
}

void obj_play_limit::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const Font f0{};
    font_draw(f0, gfx,
              device_text(gm, "Время игры до звонка «Спокойной ночи»",
                          "Play time until the goodnight call"),
              {{gm.room_w() / 2, y - 58}, {0.55f, 0.55f}}, HAlign::center, VAlign::middle, {c_ink});
    const std::string min = device_text(gm, " мин", " min");
    for (int i = 0; i < kLimitChoices; ++i) {
        const int m = obj_bedtime::kLimits[i];
        const bool chosen = m == limit;
        gfx.draw_sprite(*sprite, chosen ? 1 : 0, {{choice_x(i), y}}, {});
        const std::string label = m ? std::to_string(m) + min : device_text(gm, "Без лимита", "No limit");
        const float k = font_fit(f0, label, gfx, 0.45f, sprite->w - 16);
        font_draw(f0, gfx, label, {{choice_x(i), y - 3}, {k, k}}, HAlign::center, VAlign::middle,
                  {chosen ? c_white : c_ink});
    }
    if (auto* b = play_clock(gm)) {
        // Integer division shows whole minutes played: 119 seconds read as 1.
        const std::string today = device_text(gm, "Сегодня сыграно: ", "Played today: ") +
                                  std::to_string(b->played / 60) + min;
        font_draw(f0, gfx, today, {{gm.room_w() / 2, y + 56}, {0.45f, 0.45f}}, HAlign::center,
                  VAlign::middle, {c_ink, 0.8f});
    }
}

}  // namespace db
