// Fonts: the two digit fonts made from sprites, and the default text font font0.
#pragma once

#include <string>

#include "platform/platform.h"

namespace db {

struct Font {
    const SpriteDef* sprite = nullptr;  // nullptr: font0
    float sep = 0;                      // space between glyphs
    char first = '0';

    bool is_font0() const { return sprite == nullptr; }
    std::string name() const { return sprite ? sprite->name : "font0"; }
};

// Width of text at scale 1 in a sprite font (proportional glyphs).
float font_text_width(const Font& f, const std::string& text, Graphics& gfx);
float font_text_height(const Font& f, const std::string& text, Graphics& gfx);
// The scale k, or less so that the text is no wider than max_w: words of every language fit
// the same button.
float font_fit(const Font& f, const std::string& text, Graphics& gfx, float k, float max_w);
// Draws text; the transform's position is placed by the alignments (a sprite font's
// glyphs are never turned).
void font_draw(const Font& f, Graphics& gfx, const std::string& text, const Xform& at, HAlign ha,
               VAlign va, Tint tint);

}  // namespace db
