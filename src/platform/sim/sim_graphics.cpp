/*
 * Records the draws of a frame as Call entries and passes them on to a real renderer when one was
 * given. Between begin_frame and end_frame the draw methods append to calls; end_frame then
 * compares that list and the view with the frame before to set changed_. Text is measured here
 * with SDL_ttf, even when a real renderer is present. Pictures get ids of this class's own, mapped
 * to their paths and, with a renderer, to its ids.
 */
#include <SDL2/SDL_ttf.h>

#include <cstring>

#include "platform/image_header.h"
#include "platform/sim/sim.h"

namespace db {

namespace {
constexpr int kFontSize = 40;  // font0 at scale 1, the same design size the renderer uses
}

SimGraphics::SimGraphics(Graphics* real, const Assets* assets, const SimGraphics* font_of)
    : real_(real) {
    // An earlier SimGraphics takes precedence over the assets, which are then not read for the
    // font.
    if (font_of)
        font_data_ = font_of->font_data_;
    else if (assets)
        font_data_ = assets->read(kFontAsset).value_or("");
    if (font_data_.empty()) return;
    if (!TTF_WasInit()) TTF_Init();
    // SDL reads font_data_ in place, so the bytes must stay alive and unmoved while font_ is open.
    // The 1 hands the stream to SDL_ttf, which frees it with the font.
    if (SDL_RWops* rw = SDL_RWFromConstMem(font_data_.data(), static_cast<int>(font_data_.size())))
        font_ = TTF_OpenFontRW(rw, 1, kFontSize);
}

SimGraphics::~SimGraphics() {
    if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

void SimGraphics::begin_frame(const View& v) {
    view = v;
    calls.clear();
    if (real_) real_->begin_frame(v);
}

void SimGraphics::end_frame() {
    // Compare before the two assignments below, which replace the previous frame. The order of
    // draws counts too.
    changed_ = calls != shown_ || view != shown_view_;
    shown_ = calls;
    shown_view_ = view;
    if (real_) real_->end_frame();
}

void SimGraphics::draw_sprite(const SpriteDef& s, int frame, const Xform& at, Tint tint) {
    calls.push_back(Call{"sprite", s.name, frame, at.pos.x, at.pos.y, at.scale.x, at.scale.y,
                         at.angle, tint.alpha, 0, 0, tint.color});
    if (real_) real_->draw_sprite(s, frame, at, tint);
}

void SimGraphics::draw_sprite_part(const SpriteDef& s, int frame, const Rect& piece, Vec2 pos,
                                   Vec2 scale, Tint tint) {
    calls.push_back(Call{"part", s.name, frame, pos.x, pos.y, scale.x, scale.y, 0, tint.alpha,
                         piece.w, piece.h, tint.color});
    if (real_) real_->draw_sprite_part(s, frame, piece, pos, scale, tint);
}

void SimGraphics::draw_rect(Vec2 from, Vec2 to, Tint tint) {
    // The last two numbers are the opposite corner, not a size: (10,20) to (30,50) records 30 and
    // 50.
    calls.push_back(
        Call{"rect", "", 0, from.x, from.y, 1, 1, 0, tint.alpha, to.x, to.y, tint.color});
    if (real_) real_->draw_rect(from, to, tint);
}

void SimGraphics::draw_text(const std::string& utf8, const Xform& at, HAlign ha, VAlign va,
                            Tint tint) {
    calls.push_back(Call{"text", utf8, 0, at.pos.x, at.pos.y, at.scale.x, at.scale.y, at.angle,
                         tint.alpha, 0, 0, tint.color});
    if (real_) real_->draw_text(utf8, at, ha, va, tint);
}

float SimGraphics::text_width(const std::string& utf8) {
    int w = 0, h = 0;
    if (font_ && TTF_SizeUTF8(static_cast<TTF_Font*>(font_), utf8.c_str(), &w, &h) == 0) return w;
    // The estimate counts bytes, not letters: five bytes give 5 * 40 * 0.6 = 120.
    return utf8.size() * kFontSize * 0.6f;
}

float SimGraphics::text_height(const std::string& utf8) {
    return font_ ? TTF_FontHeight(static_cast<TTF_Font*>(font_)) : kFontSize;
}

int SimGraphics::load_image(const std::string& abs_path) {
    // Without a renderer a picture counts as loaded when its header passes, as the real
    // loader checks before decoding.
    if (!read_picture(abs_path)) return 0;
    int id = next_image_++;
    images_[id] = abs_path;
    if (real_) real_ids_[id] = real_->load_image(abs_path);
    return id;
}

void SimGraphics::free_image(int id) {
    images_.erase(id);
    auto it = real_ids_.find(id);
    if (it != real_ids_.end()) {
        if (real_) real_->free_image(it->second);
        real_ids_.erase(it);
    }
}

void SimGraphics::draw_image_stretched(int id, const Rect& to, float alpha) {
    auto it = images_.find(id);
    // An unknown or freed id is still recorded, with an empty name, but doesn't reach the
    // renderer.
    calls.push_back(Call{"image", it == images_.end() ? "" : it->second, 0, to.x, to.y, 1, 1, 0,
                         alpha, to.w, to.h, c_white});
    auto r = real_ids_.find(id);
    if (real_ && r != real_ids_.end()) real_->draw_image_stretched(r->second, to, alpha);
}

bool SimGraphics::screenshot(const std::string& png_path) {
    return real_ ? real_->screenshot(png_path) : false;
}

}  // namespace db
