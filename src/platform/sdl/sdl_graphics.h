// Pictures and text on an SDL2 renderer. A frame is drawn into a port of the view's size at
// the window's pixel scale, so pictures stay crisp, centred on the window with bars where
// the shapes differ: straight into the window, the port being a viewport on it; offscreen
// (screenshots) into render-target textures.
//
// A frame's draws are kept in order and carried out at its end: the pictures and texts it
// needs that are not made yet are made together first, on worker threads, so a new screen
// waits for its slowest picture rather than for all of them. A window's renderer is made at
// the end of the first frame, while the workers make that frame's pictures.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/platform.h"
#include "platform/assets.h"
#include "platform/sdl/raster_cache.h"

namespace db {

class SdlBanner;
class SdlSystem;

// Where the port lands on the window's drawing area (output pixels).
struct PortFit {
    float port_w = 576, port_h = 1024;  // layout units
    int tex_w = 576, tex_h = 1024;      // the port's pixels
    int dst_x = 0, dst_y = 0;           // top-left of the port on the output
    float sx() const { return tex_w / port_w; }
    bool operator==(const PortFit&) const = default;
    float sy() const { return tex_h / port_h; }
};

// fixed_k > 0 draws at that many pixels per layout unit whatever the output's size.
PortFit fit_port(int out_w, int out_h, float port_w, float port_h, float fixed_k = 0);
// The view grown around its middle to the output's shape: a window of another shape (a phone
// taller than the view's narrowest shape) shows what lies past the view's edges, the
// background reaching there, instead of black bars.
View shown_view(const View& v, int out_w, int out_h);
// An output pixel (may lie on a bar) to layout units through the view.
void output_to_layout(const PortFit& fit, const View& view, float px, float py, float& lx,
                      float& ly);

class SdlGraphics : public Graphics {
public:
    struct Options {
        std::string title = "Dialbee";
        int w = 576, h = 1024;  // window size in window coordinates
        bool fullscreen = false;
        bool resizable = true;
        // Drawing at the display's pixels rather than at window units; off where the
        // renderer cannot (SDL's software renderer in a browser draws window units only).
        bool high_dpi = true;
        // Offscreen use (screenshots): a hidden window on the software renderer drawing at
        // 1 layout unit = 1 pixel.
        bool offscreen = false;
        // Folder for rasterized frames kept between starts; "" keeps none.
        std::string raster_cache;
    };

    // Pictures and the font are read from assets.
    SdlGraphics(const SpriteSet* sprites, const Assets& assets, const Options& opt);
    // A hidden window on the software renderer, 1 layout unit = 1 pixel.
    static std::unique_ptr<SdlGraphics> offscreen(const SpriteSet* sprites, const Assets& assets);
    ~SdlGraphics() override;
    SdlGraphics(const SdlGraphics&) = delete;
    SdlGraphics& operator=(const SdlGraphics&) = delete;

    // False once the renderer or the window could not be made (error() says why).
    bool ok() const { return !failed_; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

    void begin_frame(const View& view) override;
    void end_frame() override;
    bool changed() const override { return changed_; }
    // The window lost what it showed (uncovered, restored, its renderer reset): the next
    // frame is drawn and presented even if nothing in it changed.
    void redraw() { redraw_ = true; }
    // Frames drawn and presented (or, offscreen, finished) so far.
    long long presented() const { return presented_; }
    void draw_sprite(const SpriteDef& s, int frame, const Xform& at, Tint tint) override;
    void draw_sprite_part(const SpriteDef& s, int frame, const Rect& piece, Vec2 pos, Vec2 scale,
                          Tint tint) override;
    void draw_rect(Vec2 from, Vec2 to, Tint tint) override;
    void draw_text(const std::string& utf8, const Xform& at, HAlign ha, VAlign va,
                   Tint tint) override;
    float text_width(const std::string& utf8) override;
    float text_height(const std::string& utf8) override;
    int load_image(const std::string& abs_path) override;
    // A picture that passed the header check, decoded by its own format's decoder only and
    // only at the size its header declared; nullptr otherwise.
    static SDL_Surface* decode_picture(const std::string& bytes);
    void free_image(int id) override;
    void draw_image_stretched(int id, const Rect& to, float alpha) override;
    // Offscreen only: a window's frame is gone once shown.
    bool screenshot(const std::string& png_path) override;

    // Drawn over the port at the end of every frame, in output pixels.
    void set_overlays(const SdlBanner* banner, SdlSystem* sys) {
        banner_ = banner;
        sys_ = sys;
    }

    // Input mapping: window coordinates (mouse) and normalized touch coordinates.
    void window_to_layout(float wx, float wy, float& lx, float& ly) const;
    void normalized_to_layout(float nx, float ny, float& lx, float& ly) const;
    const PortFit& fit() const { return fit_; }
    const View& view() const { return view_; }

private:
    struct Tex {
        SDL_Texture* t = nullptr;
        int w = 0, h = 0;
        long long used = 0;
        bool opaque = false;
    };
    // One draw of the frame, in target pixels, carried out at the frame's end.
    struct Draw {
        enum class Kind { sprite, part, rect, text, image } kind = Kind::sprite;
        Tex* tex = nullptr;  // sprite, part, text
        int image = 0;
        SDL_FRect d{};       // where it goes; text: d.x, d.y is its anchor
        float ox = 0, oy = 0, xs = 1, ys = 1, angle = 0;
        Color c{};
        float alpha = 1;
        float l = 0, top = 0, r = 0, b = 0, sw = 1, sh = 1;  // part: the piece, the frame's size
        HAlign ha = HAlign::left;                            // text
        VAlign va = VAlign::top;
        float q = 1;
        bool operator==(const Draw& o) const;
        // The transform and look every kind but rect and image takes from its caller.
        void look(Vec2 scale, float angle_, Tint tint) {
            xs = scale.x;
            ys = scale.y;
            angle = angle_;
            c = tint.color;
            alpha = tint.alpha;
        }
    };
    // A picture or a text to be made for the frame; surf is what the job made.
    struct SpriteJob {
        Tex* tex;
        std::string asset, sprite;
        int frame, w, h;
        SDL_Surface* surf = nullptr;
    };
    struct TextJob {
        Tex* tex;
        const std::string* utf8;
        int ptsize;
        HAlign ha;
        SDL_Surface* surf = nullptr;
    };

    float px(float lx) const { return (lx - shown_.left) * fit_.sx(); }
    float py(float ly) const { return (ly - shown_.top) * fit_.sy(); }
    void output_size(int& w, int& h) const;
    bool make_renderer();
    Tex* sprite_tex(const SpriteDef& s, int frame, float scale);
    Tex* frame_tex(const SpriteDef& s, int frame, Vec2 scale);
    TTF_Font* font(int ptsize);
    void note_font_error();
    Tex* text_tex(const std::string& utf8, int ptsize, HAlign ha);
    Tex texture_from(SDL_Surface* surf);
    void make_raster(SpriteJob& job);
    void make_texts();
    void make_pending();
    void replay(const std::vector<Draw>& draws);
    void blit(Tex* t, const SDL_FRect& d, float ox, float oy, float xs, float ys, float angle,
              Color c, float alpha);
    void ensure_targets();
    void draw_overlays(int out_w, int out_h);
    void evict();

    const SpriteSet* sprites_;
    const Assets& assets_;
    std::string font_data_;  // the font file, read at the first text; every size opens it
    bool font_read_ = false;
    bool font_error_ = false, font_error_said_ = false;
    bool offscreen_ = false;
    bool failed_ = false;
    RasterCache raster_cache_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen output
    bool video_ = false;
    std::string error_;
    bool ttf_ = false, ttf_tried_ = false;
    SDL_Texture* white_ = nullptr;  // rectangles: one shader for everything drawn

    View view_;
    View shown_;  // the view grown to the window's shape (the view itself offscreen)
    PortFit fit_;
    // Offscreen, two targets: the frame being drawn and the last finished one (screenshots).
    SDL_Texture* target_[2] = {nullptr, nullptr};
    int target_w_ = 0, target_h_ = 0;
    int cur_ = 0;
    int finished_ = -1;
    bool in_frame_ = false;
    long long frame_ = 0;

    std::map<std::tuple<std::string, int, int, int>, Tex> sprite_cache_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, Tex> text_cache_;
    std::map<int, Tex> images_;
    int next_image_ = 1;
    std::vector<Draw> draws_, overlays_;
    // The frame last shown, to tell whether the next one is any different.
    std::vector<Draw> shown_draws_, shown_overlays_;
    int shown_out_w_ = 0, shown_out_h_ = 0;
    PortFit shown_fit_;
    bool redraw_ = true, changed_ = true;
    long long presented_ = 0;
    std::vector<SpriteJob> sprite_jobs_;
    std::vector<TextJob> text_jobs_;

    const SdlBanner* banner_ = nullptr;
    SdlSystem* sys_ = nullptr;
};

}  // namespace db
