/*
 * Measures, fits and draws text either through the graphics layer's own font or from a sprite with
 * one glyph per frame. Characters the sprite lacks are skipped alike when measuring and drawing,
 * which keeps aligned text in place.
 */
#include "core/font.h"

namespace db {

namespace {
int glyph(const Font& f, char c) {
    int i = c - f.first;
    return i >= 0 && i < f.sprite->frames ? i : -1;
}
float glyph_w(const Font& f, int i) {
    const auto& gw = f.sprite->glyph_w;
    // Glyphs without a width of their own take the full sprite width.
    return i < static_cast<int>(gw.size()) ? gw[i] : f.sprite->w;
}
}  // namespace

float font_text_width(const Font& f, const std::string& text, Graphics& gfx) {
    if (f.is_font0()) return gfx.text_width(text);
    float w = 0;
    int n = 0;
    for (char c : text) {
        int i = glyph(f, c);
        if (i < 0) continue;
        w += glyph_w(f, i);
        ++n;
    }
    // Gaps lie between glyphs alone: three of width 10 with sep 2 give 34.
    return n > 1 ? w + f.sep * (n - 1) : w;
}

float font_text_height(const Font& f, const std::string& text, Graphics& gfx) {
    return f.is_font0() ? gfx.text_height(text) : f.sprite->h;
}

float font_fit(const Font& f, const std::string& text, Graphics& gfx, float k, float max_w) {
    const float w = font_text_width(f, text, gfx) * k;
    // Shrinks but never enlarges: width 100 at k 2 is 200, so max_w 150 gives 1.5.
    return w > max_w && w > 0 ? k * max_w / w : k;
}

void font_draw(const Font& f, Graphics& gfx, const std::string& text, const Xform& at, HAlign ha,
               VAlign va, Tint tint) {
    if (f.is_font0()) {
        gfx.draw_text(text, at, ha, va, tint);
        return;
    }
    const float x = at.pos.x, y = at.pos.y, xs = at.scale.x, ys = at.scale.y;
    float w = font_text_width(f, text, gfx) * xs;
    float h = f.sprite->h * ys;
    float left = ha == HAlign::left ? x : ha == HAlign::center ? x - w / 2 : x - w;
    float top = va == VAlign::top ? y : va == VAlign::middle ? y - h / 2 : y - h;
    for (char ch : text) {
        int i = glyph(f, ch);
        if (i < 0) continue;
        // Adding the scaled origin puts the glyph's top left corner at left, top.
        const Vec2 at_glyph{left + f.sprite->xo * xs, top + f.sprite->yo * ys};
        gfx.draw_sprite(*f.sprite, i, {at_glyph, at.scale}, tint);
        left += (glyph_w(f, i) + f.sep) * xs;
    }
}

}  // namespace db
