#include "platform/sdl/sdl_graphics.h"

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/image_header.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sdl/work_batch.h"
#include "platform/sdl/x11_fullscreen.h"

namespace db {

namespace {

constexpr int kFontSize = 40;          // design size of font0 at scale 1
constexpr int kMaxTex = 4096;          // no picture is rasterized larger than this
constexpr long long kSpriteKeep = 1800;  // frames an unused sprite texture is kept
constexpr long long kTextKeep = 120;     // frames an unused text texture is kept
constexpr Uint32 kTexFormat = SDL_PIXELFORMAT_RGBA32;  // what SVGs rasterize to and the cache keeps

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

View shown_view(const View& v, int out_w, int out_h) {
    View s = v;
    if (out_w <= 0 || out_h <= 0 || v.w <= 0 || v.h <= 0) return s;
    const float want = static_cast<float>(out_w) / static_cast<float>(out_h);
    if (want < v.w / v.h) {
        s.h = v.w / want;
        s.top = v.top - (s.h - v.h) / 2;
    } else if (want > v.w / v.h) {
        s.w = v.h * want;
        s.left = v.left - (s.w - v.w) / 2;
    }
    return s;
}

void output_to_layout(const PortFit& f, const View& v, float px, float py, float& lx,
                      float& ly) {
    lx = v.left + (px - f.dst_x) * f.port_w / f.tex_w;
    ly = v.top + (py - f.dst_y) * f.port_h / f.tex_h;
}

SdlGraphics::SdlGraphics(const SpriteSet* sprites, const Assets& assets, const Options& opt)
    : sprites_(sprites), assets_(assets), offscreen_(opt.offscreen),
      raster_cache_(opt.raster_cache) {
    if (offscreen_) {
        // No window at all: a software renderer on a small surface. The frame lives in the
        // render targets, which is what screenshots read.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            error_ = std::string("software renderer: ") + SDL_GetError();
            failed_ = true;
            return;
        }
        make_renderer();
        return;
    }

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = std::string("SDL video: ") + SDL_GetError();
        failed_ = true;
        return;
    }
    video_ = true;
    Uint32 flags = opt.high_dpi ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    if (opt.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (opt.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#if !defined(__EMSCRIPTEN__) && !defined(__ANDROID__) && !defined(__IPHONEOS__)
    // Shown once its renderer exists (make_renderer): a GL renderer makes the window again
    // with its own visual, and a hidden one is neither unmapped nor mapped twice on the way;
    // nor is an empty window shown before the first picture.
    flags |= SDL_WINDOW_HIDDEN;
#endif
    window_ = SDL_CreateWindow(opt.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, opt.w, opt.h, flags);
    if (!window_) {
        error_ = std::string("window: ") + SDL_GetError();
        failed_ = true;
    } else if (auto bmp = assets.read("icon.bmp")) {
        // The window's own icon, where the system shows one (a task bar, a switcher); a BMP
        // needs no picture library at start.
        SDL_RWops* rw = SDL_RWFromConstMem(bmp->data(), static_cast<int>(bmp->size()));
        if (SDL_Surface* icon = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
    // The renderer comes at the end of the first frame (make_pending), or when a picture
    // file is loaded before it.
}

// The window's renderer (the offscreen one exists already), and the white texture that
// rectangles are drawn with.
bool SdlGraphics::make_renderer() {
    if (failed_) return false;
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(
            window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                             SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            error_ = std::string("renderer: ") + SDL_GetError();
            failed_ = true;
            return false;
        }
        if (window_) SDL_ShowWindow(window_);
        if (window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                           SDL_WINDOW_FULLSCREEN_DESKTOP)
            cover_display_without_window_manager(window_);
    }
    // Small filled rectangles are this texture stretched and tinted: a GPU driver then
    // compiles one program for the whole picture instead of a second one for plain colour.
    white_ = SDL_CreateTexture(renderer_, kTexFormat, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 px = 0xffffffff;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    }
    return true;
}

std::unique_ptr<SdlGraphics> SdlGraphics::offscreen(const SpriteSet* sprites,
                                                    const Assets& assets) {
    Options o;
    o.offscreen = true;
    return std::make_unique<SdlGraphics>(sprites, assets, o);
}

SdlGraphics::~SdlGraphics() {
    for (auto& j : sprite_jobs_) SDL_FreeSurface(j.surf);
    for (auto& j : text_jobs_) SDL_FreeSurface(j.surf);
    for (auto& [k, t] : sprite_cache_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto& [k, t] : text_cache_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto& [k, t] : images_)
        if (t.t) SDL_DestroyTexture(t.t);
    for (auto* t : target_)
        if (t) SDL_DestroyTexture(t);
    if (white_) SDL_DestroyTexture(white_);
    for (auto& [k, f] : fonts_)
        if (f) ttf_lib()->close_font(f);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) ttf_lib()->quit();
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- frames ----------------------------------------------------------------------------

// The pixels drawn into: the renderer's output, or before there is one the window's.
void SdlGraphics::output_size(int& w, int& h) const {
    w = h = 1;
    if (renderer_)
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    else if (window_)
        SDL_GetWindowSizeInPixels(window_, &w, &h);
}

void SdlGraphics::ensure_targets() {
    int ow = 1, oh = 1;
    output_size(ow, oh);
    shown_ = offscreen_ ? view_ : shown_view(view_, ow, oh);
    fit_ = fit_port(ow, oh, shown_.w, shown_.h, offscreen_ ? 1.0f : 0.0f);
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
    if (failed_) return;
    view_ = view;
    ensure_targets();
    draws_.clear();
    overlays_.clear();
    in_frame_ = true;
}

bool SdlGraphics::Draw::operator==(const Draw& o) const {
    auto same = [](const SDL_FRect& a, const SDL_FRect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    return kind == o.kind && tex == o.tex && image == o.image && same(d, o.d) && ox == o.ox &&
           oy == o.oy && xs == o.xs && ys == o.ys && angle == o.angle && c == o.c &&
           alpha == o.alpha && l == o.l && top == o.top && r == o.r && b == o.b && sw == o.sw &&
           sh == o.sh && ha == o.ha && va == o.va && q == o.q;
}

void SdlGraphics::end_frame() {
    if (failed_ || !in_frame_) return;
    in_frame_ = false;
    int ow = 1, oh = 1;
    output_size(ow, oh);
    if (!offscreen_) draw_overlays(ow, oh);
    // The same draws of the same textures onto an output of the same size: the picture
    // shown is this one already. (A texture's entry is only ever freed by evict(), which
    // asks for a redraw, so an equal pointer is the same picture.)
    changed_ = redraw_ || !renderer_ || draws_ != shown_draws_ || overlays_ != shown_overlays_ ||
               ow != shown_out_w_ || oh != shown_out_h_ || !(fit_ == shown_fit_);
    if (!changed_) {
        draws_.clear();
        overlays_.clear();
        if (++frame_ % 300 == 0) evict();
        return;
    }
    make_pending();
    if (!renderer_) return;  // failed: said once in make_renderer
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (!offscreen_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_Rect port{fit_.dst_x, fit_.dst_y, fit_.tex_w, fit_.tex_h};
        SDL_RenderSetViewport(renderer_, &port);
        replay(draws_);
        SDL_RenderSetViewport(renderer_, nullptr);
        replay(overlays_);
        SDL_RenderPresent(renderer_);
    } else {
        cur_ = finished_ == 0 ? 1 : 0;
        SDL_SetRenderTarget(renderer_, target_[cur_]);
        SDL_RenderClear(renderer_);
        replay(draws_);
        SDL_SetRenderTarget(renderer_, nullptr);
        finished_ = cur_;
    }
    ++presented_;
    redraw_ = false;
    std::swap(shown_draws_, draws_);
    std::swap(shown_overlays_, overlays_);
    shown_out_w_ = ow;
    shown_out_h_ = oh;
    shown_fit_ = fit_;
    draws_.clear();
    overlays_.clear();
    if (++frame_ % 300 == 0) evict();
}

void SdlGraphics::evict() {
    auto sweep = [this](auto& cache, long long keep) {
        for (auto it = cache.begin(); it != cache.end();) {
            if (frame_ - it->second.used > keep) {
                if (it->second.t) SDL_DestroyTexture(it->second.t);
                it = cache.erase(it);
                redraw_ = true;  // a new entry may take the freed one's address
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
    SDL_SetRenderTarget(renderer_, nullptr);
    const ImageLib* img = image_lib();
    bool ok = rc == 0 && img && img->save_png(s, png_path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// ---- making what the frame needs ---------------------------------------------------------

// A blended, smoothly scaled texture of the surface, which is freed here.
SdlGraphics::Tex SdlGraphics::texture_from(SDL_Surface* surf) {
    Tex t;
    if (!surf) return t;
    if (renderer_) t.t = SDL_CreateTextureFromSurface(renderer_, surf);
    t.w = surf->w;
    t.h = surf->h;
    SDL_FreeSurface(surf);
    if (t.t) {
        SDL_SetTextureBlendMode(t.t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.t, SDL_ScaleModeLinear);
    }
    return t;
}

// On a worker: the frame's pixels from the raster cache, or rasterized from its SVG and kept
// there (packed, even the quick ones are small: a start that finds all its pictures there
// never loads the rasterizer).
void SdlGraphics::make_raster(SpriteJob& job) {
    auto svg = assets_.read(job.asset);
    if (!svg) return;
    uint64_t hash = RasterCache::hash(*svg);
    job.surf = raster_cache_.load(job.sprite, job.frame, hash, job.w, job.h);
    if (job.surf) return;
    const ImageLib* img = image_lib();
    if (!img) return;
    if (SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()))) {
        job.surf = img->load_sized_svg_rw(rw, job.w, job.h);
        SDL_RWclose(rw);
    }
    if (job.surf) raster_cache_.store(job.sprite, job.frame, hash, job.w, job.h, job.surf);
}

// On one worker: every new text of the frame (the fonts are not shared between threads).
void SdlGraphics::make_texts() {
    for (auto& job : text_jobs_) {
        TTF_Font* f = font(job.ptsize);
        if (!f) continue;
        const TtfLib* ttf = ttf_lib();
        // Rendered white; the colour comes from the colour mod, so one texture serves every
        // colour of the string.
        SDL_Color white{255, 255, 255, 255};
        if (job.utf8->find('\n') != std::string::npos) {
            ttf->set_font_wrapped_align(f, job.ha == HAlign::left    ? TTF_WRAPPED_ALIGN_LEFT
                                           : job.ha == HAlign::right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
            job.surf = ttf->render_utf8_blended_wrapped(f, job.utf8->c_str(), white, 0);
        } else {
            job.surf = ttf->render_utf8_blended(f, job.utf8->c_str(), white);
        }
        // In the pictures' pixel format: a software GPU driver compiles its drawing code
        // for each texture format it meets, and one costs a first frame several ms less.
        if (job.surf && job.surf->format->format != kTexFormat) {
            SDL_Surface* same = SDL_ConvertSurfaceFormat(job.surf, kTexFormat, 0);
            SDL_FreeSurface(job.surf);
            job.surf = same;
        }
    }
}

// Makes every picture and text the frame asked for that is not made yet: the pixels on
// worker threads, the biggest first, while this thread makes the renderer if there is none
// yet (the first frame) and then helps; the textures here, as the renderer wants.
void SdlGraphics::make_pending() {
    const bool texts = !text_jobs_.empty();
    const std::size_t n = sprite_jobs_.size() + (texts ? 1 : 0);
    if (n > 0 || !renderer_) {
        std::stable_sort(sprite_jobs_.begin(), sprite_jobs_.end(),
                         [](const SpriteJob& a, const SpriteJob& b) { return a.w * a.h > b.w * b.h; });
        auto job = [this, texts](std::size_t i) {
            if (texts && i-- == 0)
                make_texts();
            else
                make_raster(sprite_jobs_[i]);
        };
        // With the renderer to make, every job can go to a worker; else this thread takes one.
        int workers = renderer_ ? static_cast<int>(n) - 1 : static_cast<int>(n);
        if (!renderer_ && !sprite_jobs_.empty()) {
            // Making the renderer keeps this thread longer than the biggest picture takes, so
            // workers enough to share out the pixels in that time will do: on a busy machine
            // every thread more thins the time this one gets.
            double all = 0;
            for (const auto& j : sprite_jobs_) all += static_cast<double>(j.w) * j.h;
            const double big = static_cast<double>(sprite_jobs_.front().w) * sprite_jobs_.front().h;
            workers = std::min(workers, static_cast<int>(std::ceil(all / big)) + (texts ? 1 : 0));
        }
        WorkBatch batch(job, n, std::min(workers, WorkBatch::spare_cores()));
        if (!renderer_) make_renderer();
        batch.finish();
    }
    // Each entry takes its texture and keeps the frame it was last used in.
    auto adopt = [this](Tex* tex, SDL_Surface* surf) {
        long long used = tex->used;
        *tex = texture_from(surf);
        tex->used = used;
        return tex->t != nullptr;
    };
    for (auto& job : sprite_jobs_)
        if (!adopt(job.tex, job.surf) && sys_) sys_->log("graphics: cannot draw " + job.asset);
    for (auto& job : text_jobs_) adopt(job.tex, job.surf);
    sprite_jobs_.clear();
    text_jobs_.clear();
    note_font_error();
}

void SdlGraphics::replay(const std::vector<Draw>& draws) {
    for (const Draw& d : draws) {
        switch (d.kind) {
        case Draw::Kind::sprite:
            if (d.tex->t) blit(d.tex, d.d, d.ox, d.oy, d.xs, d.ys, d.angle, d.c, d.alpha);
            break;
        case Draw::Kind::part: {
            Tex* t = d.tex;
            if (!t->t) break;
            float ux = t->w / d.sw, uy = t->h / d.sh;
            SDL_Rect src{static_cast<int>(std::lround(d.l * ux)),
                         static_cast<int>(std::lround(d.top * uy)),
                         std::max(1, static_cast<int>(std::lround((d.r - d.l) * ux))),
                         std::max(1, static_cast<int>(std::lround((d.b - d.top) * uy)))};
            int flip = (d.xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (d.ys < 0 ? SDL_FLIP_VERTICAL : 0);
            SDL_SetTextureColorMod(t->t, d.c.r, d.c.g, d.c.b);
            SDL_SetTextureAlphaMod(t->t, to_byte(d.alpha));
            SDL_RenderCopyExF(renderer_, t->t, &src, &d.d, 0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
            break;
        }
        case Draw::Kind::rect:
            // A big one (the overlays dimming the screen) with the renderer's fill, which a
            // software renderer does in half the time of the stretched white texture; a small
            // one (the banner's placeholder) with the texture, so a first frame makes one
            // drawing program fewer on a GPU driver.
            if (white_ && d.d.w * d.d.h < 0.25f * static_cast<float>(fit_.tex_w) * fit_.tex_h) {
                SDL_SetTextureColorMod(white_, d.c.r, d.c.g, d.c.b);
                SDL_SetTextureAlphaMod(white_, to_byte(d.alpha));
                SDL_RenderCopyF(renderer_, white_, nullptr, &d.d);
                break;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, d.c.r, d.c.g, d.c.b, to_byte(d.alpha));
            SDL_RenderFillRectF(renderer_, &d.d);
            break;
        case Draw::Kind::text: {
            Tex* t = d.tex;
            if (!t->t) break;
            float w = t->w * std::fabs(d.xs) / d.q, h = t->h * std::fabs(d.ys) / d.q;
            float ox = d.ha == HAlign::left ? 0 : d.ha == HAlign::center ? w / 2 : w;
            float oy = d.va == VAlign::top ? 0 : d.va == VAlign::middle ? h / 2 : h;
            if (d.xs < 0) ox = w - ox;
            if (d.ys < 0) oy = h - oy;
            SDL_FRect r{d.d.x - ox, d.d.y - oy, w, h};
            blit(t, r, ox, oy, d.xs, d.ys, d.angle, d.c, d.alpha);
            break;
        }
        case Draw::Kind::image: {
            auto it = images_.find(d.image);
            if (it == images_.end()) break;
            SDL_SetTextureAlphaMod(it->second.t, to_byte(d.alpha));
            SDL_RenderCopyF(renderer_, it->second.t, nullptr, &d.d);
            break;
        }
        }
    }
}

// ---- pictures --------------------------------------------------------------------------

// The texture entry of a frame at the pixel size a scale needs; a new one is made at the end
// of the frame.
SdlGraphics::Tex* SdlGraphics::sprite_tex(const SpriteDef& s, int frame, float scale) {
    if (!sprites_ || s.name.empty() || s.w <= 0 || s.h <= 0) return nullptr;
    float q = quantize_scale(scale);
    int pw = std::clamp(static_cast<int>(std::lround(s.w * fit_.sx() * q)), 1, kMaxTex);
    int ph = std::clamp(static_cast<int>(std::lround(s.h * fit_.sy() * q)), 1, kMaxTex);
    auto key = std::make_tuple(s.name, frame, pw, ph);
    auto it = sprite_cache_.find(key);
    if (it == sprite_cache_.end()) {
        // A picture that failed stays cached as empty, so it is not read again every frame.
        it = sprite_cache_.emplace(key, Tex{}).first;
        sprite_jobs_.push_back(SpriteJob{&it->second, SpriteSet::frame_name(s, frame), s.name,
                                         frame, pw, ph});
    }
    it->second.used = frame_;
    return &it->second;
}

// A frame (wrapped into the sprite's frames) at the size the larger scale needs.
SdlGraphics::Tex* SdlGraphics::frame_tex(const SpriteDef& s, int frame, Vec2 scale) {
    frame = ((frame % s.frames) + s.frames) % s.frames;
    return sprite_tex(s, frame, std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

void SdlGraphics::draw_sprite(const SpriteDef& s, int frame, const Xform& at, Tint tint) {
    const float xs = at.scale.x, ys = at.scale.y;
    if (!in_frame_ || tint.alpha <= 0 || xs == 0 || ys == 0 || s.frames <= 0) return;
    Tex* t = frame_tex(s, frame, at.scale);
    if (!t) return;
    Draw d;
    d.kind = Draw::Kind::sprite;
    d.tex = t;
    const float ax = std::fabs(xs), ay = std::fabs(ys);
    // The origin within the drawn (possibly flipped) picture, in target pixels.
    d.ox = (xs < 0 ? s.w - s.xo : s.xo) * ax * fit_.sx();
    d.oy = (ys < 0 ? s.h - s.yo : s.yo) * ay * fit_.sy();
    d.d = SDL_FRect{px(at.pos.x) - d.ox, py(at.pos.y) - d.oy, s.w * ax * fit_.sx(),
                    s.h * ay * fit_.sy()};
    d.look(at.scale, at.angle, tint);
    draws_.push_back(d);
}

// Draws the whole texture into d, turned about (ox, oy) within d, flipped by the signs of
// the scales, tinted and faded.
void SdlGraphics::blit(Tex* t, const SDL_FRect& d, float ox, float oy, float xs, float ys,
                       float angle, Color c, float alpha) {
    SDL_FPoint ctr{ox, oy};
    int flip = (xs < 0 ? SDL_FLIP_HORIZONTAL : 0) | (ys < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(t->t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->t, to_byte(alpha));
    // Drawn pixel for pixel (the usual case: pictures are rasterized at the port's scale),
    // the nearest texel is the same picture as a smoothed one, and a software GPU driver
    // fills it in about two thirds of the time.
    const bool exact = angle == 0 && d.w == t->w && d.h == t->h && d.x == std::floor(d.x) &&
                       d.y == std::floor(d.y);
    SDL_SetTextureScaleMode(t->t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // SDL turns clockwise on screen; our angles turn counter-clockwise.
    SDL_RenderCopyExF(renderer_, t->t, nullptr, &d, -angle, &ctr,
                      static_cast<SDL_RendererFlip>(flip));
}

void SdlGraphics::draw_sprite_part(const SpriteDef& s, int frame, const Rect& piece, Vec2 pos,
                                   Vec2 scale, Tint tint) {
    const float left = piece.x, top = piece.y, xs = scale.x, ys = scale.y;
    if (!in_frame_ || tint.alpha <= 0 || xs == 0 || ys == 0 || s.frames <= 0) return;
    // Clip the piece to the frame.
    float l = std::max(0.0f, left), tp = std::max(0.0f, top);
    float r = std::min(s.w, left + piece.w), b = std::min(s.h, top + piece.h);
    if (r <= l || b <= tp) return;
    Tex* t = frame_tex(s, frame, scale);
    if (!t) return;
    Draw d;
    d.kind = Draw::Kind::part;
    d.tex = t;
    const float ax = std::fabs(xs), ay = std::fabs(ys);
    d.l = l;
    d.top = tp;
    d.r = r;
    d.b = b;
    d.sw = s.w;
    d.sh = s.h;
    // The clipped piece's top-left, in layout units.
    float dx = pos.x + (l - left) * xs, dy = pos.y + (tp - top) * ys;
    float dw = (r - l) * ax * fit_.sx(), dh = (b - tp) * ay * fit_.sy();
    d.d = SDL_FRect{px(dx) - (xs < 0 ? dw : 0), py(dy) - (ys < 0 ? dh : 0), dw, dh};
    d.look(scale, 0, tint);
    draws_.push_back(d);
}

void SdlGraphics::draw_rect(Vec2 from, Vec2 to, Tint tint) {
    if (!in_frame_ || tint.alpha <= 0) return;
    float x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // A rectangle over the whole view (an overlay dimming the screen) covers what is shown.
    const float e = 0.5f;
    if (x1 <= view_.left + e && y1 <= view_.top + e && x2 >= view_.left + view_.w - e &&
        y2 >= view_.top + view_.h - e) {
        x1 = std::min(x1, shown_.left);
        y1 = std::min(y1, shown_.top);
        x2 = std::max(x2, shown_.left + shown_.w);
        y2 = std::max(y2, shown_.top + shown_.h);
    }
    Draw d;
    d.kind = Draw::Kind::rect;
    d.d = SDL_FRect{px(x1), py(y1), px(x2) - px(x1), py(y2) - py(y1)};
    d.c = tint.color;
    d.alpha = tint.alpha;
    draws_.push_back(d);
}

// ---- text ------------------------------------------------------------------------------

// Called from the main thread, or from the one worker making the frame's texts.
TTF_Font* SdlGraphics::font(int ptsize) {
    ptsize = std::clamp(ptsize, 1, 1000);
    auto it = fonts_.find(ptsize);
    if (it != fonts_.end()) return it->second;
    const TtfLib* ttf = ttf_lib();
    if (!ttf_tried_) {
        ttf_tried_ = true;
        ttf_ = ttf && ttf->init() == 0;
    }
    if (!font_read_) {
        font_read_ = true;
        font_data_ = assets_.read(kFontAsset).value_or("");
    }
    TTF_Font* f = nullptr;
    if (ttf_ && !font_data_.empty())
        if (SDL_RWops* rw = SDL_RWFromConstMem(font_data_.data(), static_cast<int>(font_data_.size())))
            f = ttf->open_font_rw(rw, 1, ptsize);
    if (!f && fonts_.empty()) font_error_ = true;
    fonts_[ptsize] = f;
    return f;
}

void SdlGraphics::note_font_error() {
    if (!font_error_ || font_error_said_ || !sys_) return;
    font_error_said_ = true;
    sys_->log(std::string("graphics: cannot open font ") + kFontAsset);
}

SdlGraphics::Tex* SdlGraphics::text_tex(const std::string& utf8, int ptsize, HAlign ha) {
    auto key = std::make_tuple(utf8, ptsize, static_cast<int>(ha));
    auto it = text_cache_.find(key);
    if (it == text_cache_.end()) {
        it = text_cache_.emplace(key, Tex{}).first;
        text_jobs_.push_back(TextJob{&it->second, &std::get<0>(it->first), ptsize, ha});
    }
    it->second.used = frame_;
    return &it->second;
}

void SdlGraphics::draw_text(const std::string& utf8, const Xform& at, HAlign ha, VAlign va,
                            Tint tint) {
    if (!in_frame_ || utf8.empty() || tint.alpha <= 0 || at.scale.x == 0 || at.scale.y == 0)
        return;
    float q = quantize_scale(std::max(std::fabs(at.scale.x), std::fabs(at.scale.y)));
    int pt = static_cast<int>(std::lround(kFontSize * fit_.sy() * q));
    Draw d;
    d.kind = Draw::Kind::text;
    d.tex = text_tex(utf8, pt, ha);
    d.d = SDL_FRect{px(at.pos.x), py(at.pos.y), 0, 0};
    d.ha = ha;
    d.va = va;
    d.q = q;
    d.look(at.scale, at.angle, tint);
    draws_.push_back(d);
}

float SdlGraphics::text_width(const std::string& utf8) {
    TTF_Font* f = font(kFontSize);
    note_font_error();
    if (!f) return 0;
    int best = 0;
    for (const auto& line : split_lines(utf8)) {
        int w = 0, h = 0;
        if (!line.empty() && ttf_lib()->size_utf8(f, line.c_str(), &w, &h) == 0)
            best = std::max(best, w);
    }
    return static_cast<float>(best);
}

float SdlGraphics::text_height(const std::string& utf8) {
    TTF_Font* f = font(kFontSize);
    note_font_error();
    if (!f) return 0;
    auto n = static_cast<int>(split_lines(utf8).size());
    const TtfLib* ttf = ttf_lib();
    return static_cast<float>(ttf->font_height(f) + (n - 1) * ttf->font_line_skip(f));
}

// ---- images from files -------------------------------------------------------------------

SDL_Surface* SdlGraphics::decode_picture(const std::string& bytes) {
    const auto size = image_size(bytes);
    if (!size) return nullptr;
    // Straight to the decoder of the header's format: the loader's own detection would take
    // a JPEG header before an SVG's text for that SVG, at whatever size the SVG asks for.
    const ImageLib* lib = image_lib();
    if (!lib) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = std::strcmp(size->type, "PNG") == 0 ? lib->load_png_rw(rw) : lib->load_jpg_rw(rw);
    SDL_RWclose(rw);
    if (s && (s->w != size->w || s->h != size->h)) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

int SdlGraphics::load_image(const std::string& abs_path) {
    if (!renderer_ && !make_renderer()) return 0;
    // Its header is read first: a picture bomb is never decoded.
    auto bytes = read_picture(abs_path);
    if (!bytes) return 0;
    SDL_Surface* pic = decode_picture(*bytes);
    if (!pic) return 0;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, pic);
    SDL_FreeSurface(pic);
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

void SdlGraphics::draw_image_stretched(int id, const Rect& to, float alpha) {
    if (!in_frame_ || !images_.count(id) || alpha <= 0) return;
    Draw d;
    d.kind = Draw::Kind::image;
    d.image = id;
    d.d = SDL_FRect{px(to.x), py(to.y), to.w * fit_.sx(), to.h * fit_.sy()};
    d.alpha = alpha;
    draws_.push_back(d);
}

// ---- overlays: the banner placeholder, in output pixels -------------------------------------

void SdlGraphics::draw_overlays(int out_w, int out_h) {
    if (!banner_ || !banner_->visible() || banner_->w() <= 0 || banner_->h() <= 0) return;
    float bx = static_cast<float>(banner_->x()), by = static_cast<float>(banner_->y());
    float bw = static_cast<float>(banner_->w()), bh = static_cast<float>(banner_->h());
    auto rect = [&](SDL_FRect r, Color c) {
        Draw d;
        d.kind = Draw::Kind::rect;
        d.d = r;
        d.c = c;
        overlays_.push_back(d);
    };
    rect(SDL_FRect{bx, by, bw, bh}, Color{120, 120, 120});
    rect(SDL_FRect{bx + 1, by + 1, bw - 2, bh - 2}, Color{236, 236, 236});
    std::string label = "Ad  " + std::string(banner_->size_type() == 3 ? "full banner 468x60"
                                                                       : "banner 320x50");
    Draw d;
    d.kind = Draw::Kind::text;
    d.tex = text_tex(label, std::max(8, static_cast<int>(bh * 0.4f)), HAlign::center);
    d.d = SDL_FRect{bx + bw / 2, by + bh / 2, 0, 0};
    d.ha = HAlign::center;
    d.va = VAlign::middle;
    d.c = Color{90, 90, 90};
    overlays_.push_back(d);
}

// ---- input mapping ---------------------------------------------------------------------------

void SdlGraphics::window_to_layout(float wx, float wy, float& lx, float& ly) const {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    output_size(ow, oh);
    if (window_)
        SDL_GetWindowSize(window_, &ww, &wh);
    else
        ww = ow, wh = oh;
    output_to_layout(fit_, shown_, wx * ow / std::max(1, ww), wy * oh / std::max(1, wh), lx, ly);
}

void SdlGraphics::normalized_to_layout(float nx, float ny, float& lx, float& ly) const {
    int ow = 1, oh = 1;
    output_size(ow, oh);
    output_to_layout(fit_, shown_, nx * ow, ny * oh, lx, ly);
}

}  // namespace db
