#include "platform/sdl/sdl_graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <SDL_image.h>

#include "platform/image_header.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_system.h"

namespace db {

namespace {

constexpr int kFontSize = 40;          // design size of font0 at scale 1
constexpr double kCacheMs = 0.2;   // rasterizations slower than this are kept on disk
constexpr int kMaxTex = 4096;          // no picture is rasterized larger than this
constexpr long long kSpriteKeep = 1800;  // frames an unused sprite texture is kept
constexpr long long kTextKeep = 120;     // frames an unused text texture is kept

Uint8 to_byte(float a) { return static_cast<Uint8>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Rasterizing at the exact drawn size for every scale would thrash the cache while an
// element pulses; scales above 1 step up in quarter octaves instead.
float quantize_scale(float s) {
    if (s <= 1.02f) return 1.0f;
    int lvl = std::min(12, static_cast<int>(std::ceil(std::log2(s) * 4.0f)));
    return std::pow(2.0f, lvl / 4.0f);
}

std::vector<std::string> split_lines(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == '\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

PortFit fit_port(int out_w, int out_h, float port_w, float port_h, float fixed_k) {
    PortFit f;
    f.port_w = std::max(1.0f, port_w);
    f.port_h = std::max(1.0f, port_h);
    out_w = std::max(1, out_w);
    out_h = std::max(1, out_h);
    float k = fixed_k > 0 ? fixed_k : std::min(out_w / f.port_w, out_h / f.port_h);
    f.tex_w = std::max(1, static_cast<int>(std::lround(f.port_w * k)));
    f.tex_h = std::max(1, static_cast<int>(std::lround(f.port_h * k)));
    if (fixed_k <= 0) {
        f.tex_w = std::min(f.tex_w, out_w);
        f.tex_h = std::min(f.tex_h, out_h);
    }
    f.tex_w = std::min(f.tex_w, kMaxTex);
    f.tex_h = std::min(f.tex_h, kMaxTex);
    f.dst_x = (out_w - f.tex_w) / 2;
    f.dst_y = (out_h - f.tex_h) / 2;
    return f;
}

void output_to_layout(const PortFit& f, const View& v, float px, float py, float& lx,
                      float& ly) {
    lx = v.left + (px - f.dst_x) * f.port_w / f.tex_w;
    ly = v.top + (py - f.dst_y) * f.port_h / f.tex_h;
}

SdlGraphics::SdlGraphics(const SpriteSet* sprites, const Assets& assets, const Options& opt)
    : sprites_(sprites), assets_(assets), offscreen_(opt.offscreen),
      raster_cache_(opt.raster_cache) {
    font_data_ = assets_.read(kFontAsset).value_or("");
    if (TTF_Init() == 0)
        ttf_ = true;
    else
        error_ = std::string("TTF_Init: ") + TTF_GetError();

    if (offscreen_) {
        // No window at all: a software renderer on a small surface. The frame lives in the
        // render targets, which is what screenshots read.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) error_ = std::string("software renderer: ") + SDL_GetError();
        return;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        return;
    }
    video_ = true;
    Uint32 flags = opt.high_dpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    if (opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, opt.w, opt.h, flags);
    if (!window_) {
        error_ = std::string("window: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                         SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_)
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) error_ = std::string("renderer: ") + SDL_GetError();
}

std::unique_ptr<SdlGraphics> SdlGraphics::offscreen(const SpriteSet* sprites,
                                                    const Assets& assets) {
    Options o;
    o.offscreen = true;
    return std::make_unique<SdlGraphics>(sprites, assets, o);
}

SdlGraphics::~SdlGraphics() {
    for (auto& [k, t] : sprite_cache_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto& [k, t] : text_cache_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto& [k, t] : images_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto* t : target_)
        if (t) SDL_DestroyTexture(t);
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) TTF_Quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- frames ----------------------------------------------------------------------------

void SdlGraphics::ensure_targets() {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    fit_ = fit_port(ow, oh, view_.w, view_.h, offscreen_ ? 1.0f : 0.0f);
    if (!offscreen_) {
        // A window is drawn into directly, the port being a viewport on it.
        if (fit_.tex_w == target_w_ && fit_.tex_h == target_h_) return;
        target_w_ = fit_.tex_w;
        target_h_ = fit_.tex_h;
        raster_cache_.set_scale(std::to_string(target_w_) + "x" + std::to_string(target_h_));
        return;
    }
    if (fit_.tex_w == target_w_ && fit_.tex_h == target_h_ && target_[0] && target_[1]) return;
    for (auto*& t : target_) {
        if (t) SDL_DestroyTexture(t);
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                              fit_.tex_w, fit_.tex_h);
        if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    target_w_ = fit_.tex_w;
    target_h_ = fit_.tex_h;
    finished_ = -1;
    raster_cache_.set_scale(std::to_string(target_w_) + "x" + std::to_string(target_h_));
}

void SdlGraphics::begin_frame(const View& view) {
    if (!renderer_) return;
    view_ = view;
    ensure_targets();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!offscreen_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_Rect port{fit_.dst_x, fit_.dst_y, fit_.tex_w, fit_.tex_h};
        SDL_RenderSetViewport(renderer_, &port);
        in_frame_ = true;
        return;
    }
    cur_ = finished_ == 0 ? 1 : 0;
    SDL_SetRenderTarget(renderer_, target_[cur_]);
    SDL_RenderClear(renderer_);
    in_frame_ = true;
}

void SdlGraphics::end_frame() {
    if (!renderer_ || !in_frame_) return;
    in_frame_ = false;
    if (!offscreen_) {
        int ow = 1, oh = 1;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        SDL_RenderSetViewport(renderer_, nullptr);
        draw_overlays(ow, oh);
        SDL_RenderPresent(renderer_);
    } else {
        SDL_SetRenderTarget(renderer_, nullptr);
        finished_ = cur_;
    }
    if (++frame_ % 300 == 0) evict();
}

void SdlGraphics::evict() {
    auto sweep = [this](auto& cache, long long keep) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame_ - it->second.used > keep) {
                if (it->second.t) SDL_DestroyTexture(it->second.t);
                it = cache.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(sprite_cache_, kSpriteKeep);
    sweep(text_cache_, kTextKeep);
}

bool SdlGraphics::screenshot(const std::string& png_path) {
    if (!renderer_ || finished_ < 0 || !target_[finished_]) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, target_w_, target_h_, 24,
                                                    SDL_PIXELFORMAT_RGB24);
    if (!s) return false;
    SDL_SetRenderTarget(renderer_, target_[finished_]);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, in_frame_ ? target_[cur_] : nullptr);
    bool ok = rc == 0 && IMG_SavePNG(s, png_path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// ---- pictures --------------------------------------------------------------------------

// A blended, smoothly scaled texture of the surface, which is freed here.
SdlGraphics::Tex SdlGraphics::texture_from(SDL_Surface* surf) {
    Tex t;
    if (!surf) return t;
    t.t = SDL_CreateTextureFromSurface(renderer_, surf);
    t.w = surf->w;
    t.h = surf->h;
    SDL_FreeSurface(surf);
    if (t.t) {
        SDL_SetTextureBlendMode(t.t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.t, SDL_ScaleModeLinear);
    }
    return t;
}

SdlGraphics::Tex* SdlGraphics::sprite_tex(const SpriteDef& s, int frame, float scale) {
    if (!sprites_ || s.name.empty() || s.w <= 0 || s.h <= 0) return nullptr;
    float q = quantize_scale(scale);
    int pw = std::clamp(static_cast<int>(std::lround(s.w * fit_.sx() * q)), 1, kMaxTex);
    int ph = std::clamp(static_cast<int>(std::lround(s.h * fit_.sy() * q)), 1, kMaxTex);
    auto key = std::make_tuple(s.name, frame, pw, ph);
    auto it = sprite_cache_.find(key);
    if (it == sprite_cache_.end()) {
        Tex t;
        std::string name = SpriteSet::frame_name(s, frame);
        SDL_Surface* surf = nullptr;
        if (auto svg = assets_.read(name)) {
            uint64_t hash = RasterCache::hash(*svg);
            surf = raster_cache_.load(s.name, frame, hash, pw, ph);
            if (!surf) {
                Uint64 t0 = SDL_GetPerformanceCounter();
                if (SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()))) {
                    surf = IMG_LoadSizedSVG_RW(rw, pw, ph);
                    SDL_RWclose(rw);
                }
                // Only pictures slow to rasterize are worth their disk space.
                double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                            static_cast<double>(SDL_GetPerformanceFrequency());
                if (surf && ms >= kCacheMs) raster_cache_.store(s.name, frame, hash, pw, ph, surf);
            }
        }
        t = texture_from(surf);
        if (!t.t && sys_) sys_->log("graphics: cannot draw " + name);
        // A picture that failed stays cached as empty, so it is not read again every frame.
        it = sprite_cache_.emplace(key, t).first;
    }
    it->second.used = frame_;
    return it->second.t ? &it->second : nullptr;
}

void SdlGraphics::draw_sprite(const SpriteDef& s, int frame, float x, float y, float xs,
                              float ys, float angle, Color blend, float alpha) {
    if (!in_frame_ || alpha <= 0 || xs == 0 || ys == 0 || s.frames <= 0) return;
    frame = ((frame % s.frames) + s.frames) % s.frames;
    float ax = std::fabs(xs), ay = std::fabs(ys);
    Tex* t = sprite_tex(s, frame, std::max(ax, ay));
    if (!t) return;
    // The origin within the drawn (possibly flipped) picture, in target pixels.
    float ox = (xs < 0 ? s.w - s.xo : s.xo) * ax * fit_.sx();
    float oy = (ys < 0 ? s.h - s.yo : s.yo) * ay * fit_.sy();
    SDL_FRect d{px(x) - ox, py(y) - oy, s.w * ax * fit_.sx(), s.h * ay * fit_.sy()};
    blit(t, d, ox, oy, xs, ys, angle, blend, alpha);
}

// Draws the whole texture into d, turned about (ox, oy) within d, flipped by the signs of
// the scales, tinted and faded.
void SdlGraphics::blit(Tex* t, const SDL_FRect& d, float ox, float oy, float xs, float ys,
                       float angle, Color c, float alpha) {
    SDL_FPoint ctr{ox, oy};
    int flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(t->t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->t, to_byte(alpha));
    // SDL turns clockwise on screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, t->t, nullptr, &d, -angle, &ctr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlGraphics::draw_sprite_part(const SpriteDef& s, int frame, float left, float top,
                                   float w, float h, float x, float y, float xs, float ys,
                                   Color blend, float alpha) {
    if (!in_frame_ || alpha <= 0 || xs == 0 || ys == 0 || s.frames <= 0) return;
    // Clip the piece to the frame.
    float l = std::max(0.0f, left), tp = std::max(0.0f, top);
    float r = std::min(s.w, left + w), b = std::min(s.h, top + h);
    if (r <= l || b <= tp) return;
    frame = ((frame % s.frames) + s.frames) % s.frames;
    float ax = std::fabs(xs), ay = std::fabs(ys);
    Tex* t = sprite_tex(s, frame, std::max(ax, ay));
    if (!t) return;
    float ux = t->w / s.w, uy = t->h / s.h;
    SDL_Rect src{static_cast<int>(std::lround(l * ux)), static_cast<int>(std::lround(tp * uy)),
                 std::max(1, static_cast<int>(std::lround((r - l) * ux))),
                 std::max(1, static_cast<int>(std::lround((b - tp) * uy)))};
    // The clipped piece's top-left, in layout units.
    float dx = x + (l - left) * xs, dy = y + (tp - top) * ys;
    float dw = (r - l) * ax * fit_.sx(), dh = (b - tp) * ay * fit_.sy();
    SDL_FRect d{px(dx) - (xs < 0 ? dw : 0), py(dy) - (ys < 0 ? dh : 0), dw, dh};
    int flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(t->t, blend.r, blend.g, blend.b);
    SDL_SetTextureAlphaMod(t->t, to_byte(alpha));
    SDL_RenderCopyExF(renderer_, t->t, &src, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlGraphics::draw_rect(float x1, float y1, float x2, float y2, Color c, float alpha) {
    if (!in_frame_ || alpha <= 0) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, to_byte(alpha));
    SDL_FRect r{px(x1), py(y1), px(x2) - px(x1), py(y2) - py(y1)};
    SDL_RenderFillRectF(renderer_, &r);
}

// ---- text ------------------------------------------------------------------------------

TTF_Font* SdlGraphics::font(int ptsize) {
    ptsize = std::clamp(ptsize, 1, 1000);
    auto it = fonts_.find(ptsize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    if (ttf_ && !font_data_.empty())
        if (SDL_RWops* rw = SDL_RWFromConstMem(font_data_.data(), static_cast<int>(font_data_.size())))
            f = TTF_OpenFontRW(rw, 1, ptsize);
    if (!f && fonts_.empty() && sys_) sys_->log(std::string("graphics: cannot open font ") + kFontAsset);
    fonts_[ptsize] = f;
    return f;
}

SdlGraphics::Tex* SdlGraphics::text_tex(const std::string& utf8, int ptsize, HAlign ha) {
    auto key = std::make_tuple(utf8, ptsize, static_cast<int>(ha));
    auto it = text_cache_.find(key);
    if (it == text_cache_.end()) {
        Tex t;
        if (TTF_Font* f = font(ptsize)) {
            // Rendered white; the colour comes from the colour mod, so one texture serves
            // every colour of the string.
            SDL_Color white{255, 255, 255, 255};
            SDL_Surface* surf = nullptr;
            if (utf8.find('\n') != std::string::npos) {
                TTF_SetFontWrappedAlign(f, ha == HAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                                           : ha == HAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
                surf = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, 0);
            } else {
                surf = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
            }
            t = texture_from(surf);
        }
        it = text_cache_.emplace(key, t).first;
    }
    it->second.used = frame_;
    return it->second.t ? &it->second : nullptr;
}

void SdlGraphics::draw_text(const std::string& utf8, float x, float y, HAlign ha, VAlign va,
                            float xs, float ys, float angle, Color c, float alpha) {
    if (!in_frame_ || utf8.empty() || alpha <= 0 || xs == 0 || ys == 0) return;
    float ax = std::fabs(xs), ay = std::fabs(ys);
    float q = quantize_scale(std::max(ax, ay));
    int pt = static_cast<int>(std::lround(kFontSize * fit_.sy() * q));
    Tex* t = text_tex(utf8, pt, ha);
    if (!t) return;
    float w = t->w * ax / q, h = t->h * ay / q;  // target pixels
    float ox = ha == HAlign::left ? 0 : ha == HAlign::center ? w / 2 : w;
    float oy = va == VAlign::top ? 0 : va == VAlign::middle ? h / 2 : h;
    if (xs < 0) ox = w - ox;
    if (ys < 0) oy = h - oy;
    SDL_FRect d{px(x) - ox, py(y) - oy, w, h};
    blit(t, d, ox, oy, xs, ys, angle, c, alpha);
}

float SdlGraphics::text_width(const std::string& utf8) {
    TTF_Font* f = font(kFontSize);
    if (!f) return 0;
    int best = 0;
    for (const auto& line : split_lines(utf8)) {
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) best = std::max(best, w);
    }
    return static_cast<float>(best);
}

float SdlGraphics::text_height(const std::string& utf8) {
    TTF_Font* f = font(kFontSize);
    if (!f) return 0;
    auto n = static_cast<int>(split_lines(utf8).size());
    return static_cast<float>(TTF_FontHeight(f) + (n - 1) * TTF_FontLineSkip(f));
}

// ---- images from files -------------------------------------------------------------------

int SdlGraphics::load_image(const std::string& abs_path) {
    if (!renderer_) return 0;
    // Its header is read first: a picture bomb is never decoded.
    auto bytes = read_picture(abs_path);
    if (!bytes) return 0;
    SDL_Texture* t = IMG_LoadTexture_RW(
        renderer_, SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!t) return 0;
    Tex img;
    img.t = t;
    SDL_QueryTexture(t, nullptr, nullptr, &img.w, &img.h);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    int id = next_image_++;
    images_[id] = img;
    return id;
}

void SdlGraphics::free_image(int id) {
    auto it = images_.find(id);
    if (it == images_.end()) return;
    SDL_DestroyTexture(it->second.t);
    images_.erase(it);
}

void SdlGraphics::draw_image_stretched(int id, float x, float y, float w, float h,
                                       float alpha) {
    auto it = images_.find(id);
    if (!in_frame_ || it == images_.end() || alpha <= 0) return;
    SDL_SetTextureAlphaMod(it->second.t, to_byte(alpha));
    SDL_FRect d{px(x), py(y), w * fit_.sx(), h * fit_.sy()};
    SDL_RenderCopyF(renderer_, it->second.t, nullptr, &d);
}

// ---- overlays: the banner placeholder, in output pixels -------------------------------------

void SdlGraphics::draw_overlays(int out_w, int out_h) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    auto text_px = [&](const std::string& s, int pt, float cx, float cy, SDL_Color col) {
        Tex* t = text_tex(s, pt, HAlign::center);
        if (!t) return;
        SDL_SetTextureColorMod(t->t, col.r, col.g, col.b);
        SDL_SetTextureAlphaMod(t->t, 255);
        SDL_FRect d{cx - t->w / 2.0f, cy - t->h / 2.0f, static_cast<float>(t->w),
                    static_cast<float>(t->h)};
        SDL_RenderCopyF(renderer_, t->t, nullptr, &d);
    };

    if (banner_ && banner_->visible() && banner_->w() > 0 && banner_->h() > 0) {
        float bx = static_cast<float>(banner_->x()), by = static_cast<float>(banner_->y());
        float bw = static_cast<float>(banner_->w()), bh = static_cast<float>(banner_->h());
        SDL_SetRenderDrawColor(renderer_, 120, 120, 120, 255);
        SDL_FRect outer{bx, by, bw, bh};
        SDL_RenderFillRectF(renderer_, &outer);
        SDL_SetRenderDrawColor(renderer_, 236, 236, 236, 255);
        SDL_FRect inner{bx + 1, by + 1, bw - 2, bh - 2};
        SDL_RenderFillRectF(renderer_, &inner);
        std::string label = "Ad  " + std::string(banner_->size_type() == 3 ? "full banner 468x60"
                                                                           : "banner 320x50");
        int pt = std::max(8, static_cast<int>(bh * 0.4f));
        text_px(label, pt, bx + bw / 2, by + bh / 2, SDL_Color{90, 90, 90, 255});
    }
}

// ---- input mapping ---------------------------------------------------------------------------

void SdlGraphics::window_to_layout(float wx, float wy, float& lx, float& ly) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (!window_) ww = ow, wh = oh;
    output_to_layout(fit_, view_, wx * ow / std::max(1, ww), wy * oh / std::max(1, wh), lx, ly);
}

void SdlGraphics::normalized_to_layout(float nx, float ny, float& lx, float& ly) const {
    int ow = 1, oh = 1;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    output_to_layout(fit_, view_, nx * ow, ny * oh, lx, ly);
}

}  // namespace db
