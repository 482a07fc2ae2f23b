/*
 * Computes an element's picture frame, size and touch box from its fields, and keeps its timers.
 * Drawing and hit tests start from the same sprite, scale and angle, so a change to those fields
 * affects both. Without a sprite the sizes are 0 and no point is inside.
 */
#include "core/element.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"

namespace db {

AppState& Element::app() const { return game_->app; }

// draw_me_big: the element's own picture with its transform, unless it is invisible.
void Element::draw() const {
    if (!sprite || alpha <= 0) return;
    g().p.gfx->draw_sprite(*sprite, frame_index(), xform(), tint());
}

void Element::set_sprite(const std::string& name) { sprite = &game_->p.sprites->get(name); }

int Element::frame_index() const {
    if (!sprite) return 0;
    int n = sprite->frames;
    int f = static_cast<int>(std::floor(frame));
    // C++ remainders can be negative, hence the second step: with 3 frames, frame -0.5 floors to
    // -1 and shows index 2.
    return ((f % n) + n) % n;
}

float Element::drawn_w() const { return sprite ? sprite->w * std::fabs(xscale) : 0; }
float Element::drawn_h() const { return sprite ? sprite->h * std::fabs(yscale) : 0; }

bool Element::keyboard_point(char key, float& px, float& py) const {
    float l, t, r, b;
    if (key == 0 || keyboard_key() != key || !bbox(l, t, r, b)) return false;
    px = (l + r) / 2;
    py = (t + b) / 2;
    return true;
}

bool Element::bbox(float& l, float& t, float& r, float& b) const {
    if (!sprite) return false;
    const float x0 = -sprite->xo * xscale, x1 = (sprite->w - sprite->xo) * xscale;
    const float y0 = -sprite->yo * yscale, y1 = (sprite->h - sprite->yo) * yscale;
    const double a = angle * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    l = t = 1e30f;
    r = b = -1e30f;
    // Turns the four corners about the sprite's origin and takes their extremes. The box stays
    // upright, so for a picture turned by 45 degrees it also takes in empty corners.
    for (float px : {x0, x1})
        for (float py : {y0, y1}) {
            // Counter-clockwise on a screen whose y grows downwards.
            float rx = static_cast<float>(px * c + py * s);
            float ry = static_cast<float>(-px * s + py * c);
            l = std::min(l, x + rx);
            r = std::max(r, x + rx);
            t = std::min(t, y + ry);
            b = std::max(b, y + ry);
        }
    return true;
}

bool Element::contains(float px, float py) const {
    float l, t, r, b;
    if (!bbox(l, t, r, b)) return false;
    return px >= l && px <= r && py >= t && py <= b;
}

void Element::set_timer(int n, double frames) {
    if (n < 0 || n >= kTimers) return;
    // The small subtraction keeps rounding noise from adding a frame: 2.0000000001 gives 2, while
    // 2.1 gives 3. A stopped timer is -1, so 0 still counts as running.
    timers_[n].left = frames <= 0 ? 0 : static_cast<int>(std::ceil(frames - 1e-9));
    timers_[n].armed = game_ ? game_->timer_stage_ : -1;
}

void Element::stop_timer(int n) {
    if (n >= 0 && n < kTimers) timers_[n].left = -1;
}

bool Element::timer_running(int n) const { return n >= 0 && n < kTimers && timers_[n].left >= 0; }

int Element::timer_left(int n) const { return timer_running(n) ? timers_[n].left : -1; }

}  // namespace db
