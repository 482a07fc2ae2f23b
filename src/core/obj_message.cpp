/*
 * Puts a short text in a bordered panel over the current view and takes it away when its timer
 * runs out. The way in is show(), which finds or makes the element, fills its lines and sets the
 * timer; on_timer then destroys it, and draw lays the panel out afresh from the lines.
 */
#include "core/obj_message.h"

#include <algorithm>

#include "app/services.h"
#include "core/font.h"
#include "core/util.h"

namespace db {

namespace {
constexpr double kShown = 5.0 * R;
constexpr float kScale = 0.6f;  // font0 at 24 units: readable, and a long line still fits
constexpr float kPad = 24, kBorder = 4, kLineGap = 1.25f;
constexpr Color kInk{59, 42, 31}, kPaper{255, 244, 220};
}  // namespace

void obj_message::on_create() {
    persistent = true;
    depth = layer::message;
}

void obj_message::on_timer(int n) {
    if (n == t_shown) g().destroy(this);
}

void obj_message::show(Game& g, const std::string& text) {
    auto& shown = services(g).message;
    auto* m = shown.get(g);
    // The reference kept in the services gives null once the earlier message is gone, and only
    // then is an element made; otherwise the old one gets the new text and its time is set again.
    if (!m) shown = Ref<obj_message>(m = g.create<obj_message>(0, 0));
    m->lines.assign(1, "");
    for (char c : text) {
        if (c == '#')
            m->lines.emplace_back();
        else
            m->lines.back() += c;
    }
    m->set_timer(t_shown, kShown);
}

void obj_message::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    const View& v = gm.view;
    const float max_w = v.w - 2 * (kPad + 20);
    // Each line at the common scale, or smaller when it would not fit across the view.
    std::vector<float> k(lines.size(), kScale);
    float w = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const float lw = gfx.text_width(lines[i]) * kScale;
        // In a view 576 wide max_w is 488, so a line that would measure 976 is drawn at 0.3
        // instead of 0.6 and fills exactly 488.
        if (lw > max_w) k[i] = kScale * max_w / lw;
        w = std::max(w, std::min(lw, max_w));
    }
    const float lh = gfx.text_height("Ag") * kScale * kLineGap;
    const float bw = w + 2 * kPad, bh = lh * lines.size() + 2 * kPad;
    const float cx = v.left + v.w / 2, top = v.top + v.h * 0.62f - bh / 2;
    // The ink goes first and 4 units larger on each side, so the paper drawn over it leaves a
    // border.
    gfx.draw_rect({cx - bw / 2 - kBorder, top - kBorder},
                  {cx + bw / 2 + kBorder, top + bh + kBorder}, {kInk, 0.9f});
    gfx.draw_rect({cx - bw / 2, top}, {cx + bw / 2, top + bh}, {kPaper});
    for (size_t i = 0; i < lines.size(); ++i)
        font_draw(Font{}, gfx, lines[i], {{cx, top + kPad + lh * (i + 0.5f)}, {k[i], k[i]}},
                  HAlign::center, VAlign::middle, {kInk});
}

}  // namespace db
