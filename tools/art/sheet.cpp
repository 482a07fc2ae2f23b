// sprite_sheet: rasterizes every frame of assets/sprites.json with SDL2_image (the same
// nanosvg path the app uses) into contact sheets, and composes mock screens at the
// layout's places, so the pictures can be judged as the app will show them.
//   sprite_sheet <manifest> <sprite_dir> <out_dir> [scale]
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// Reads the sprite manifest, then renders the SVG frames into PNG pictures: one contact sheet for
// each sprite, and mock screens composed from several sprites. main fills g_spr and g_dir first,
// since the drawing code looks up sizes, origins and file paths there. Each screen starts from a
// canvas, is painted back to front with put, digits and dim, and is then saved and freed, so the
// order of the calls decides what covers what. Positions are in layout units, 576 wide and 1024
// high for a phone, and k turns them into pixels.
struct Spr {
    int w = 0, h = 0, frames = 1;
    float xo = 0, yo = 0;
    std::vector<float> glyph_w;
};

// Keyed by sprite name. put skips a name that is not here, while raster and digits use at(), which
// throws for it.
std::map<std::string, Spr> g_spr;
std::string g_dir;

// Gives a new surface that the caller frees, or null: without a message when the SVG cannot be
// opened, with one on stderr when it cannot be rendered.
SDL_Surface* raster(const std::string& name, int frame, float sc) {
    const Spr& s = g_spr.at(name);
    std::string path = g_dir + "/" + name + "/" + std::to_string(frame) + ".svg";
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return nullptr;
    // The manifest's size is scaled before rendering, so the vector shape stays sharp at any sc.
    // Each side is kept to at least one pixel: a width of 10 at 0.04 rounds to 0 and becomes 1.
    SDL_Surface* img = IMG_LoadSizedSVG_RW(rw, std::max(1, int(std::lround(s.w * sc))),
                                           std::max(1, int(std::lround(s.h * sc))));
    // The loader leaves the stream open, so it is closed here whether or not rendering worked.
    SDL_RWclose(rw);
    if (!img) std::fprintf(stderr, "cannot rasterize %s: %s\n", path.c_str(), IMG_GetError());
    return img;
}

SDL_Surface* canvas(int w, int h, Uint32 rgb) {
    SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    // rgb is 0xRRGGBB, and SDL_MapRGB makes the fill opaque: 0x8a9bb0 gives red 138, green 155 and
    // blue 176.
    SDL_FillRect(c, nullptr, SDL_MapRGB(c->format, rgb >> 16, (rgb >> 8) & 255, rgb & 255));
    return c;
}

// Draws a frame with its origin at layout (x, y); k maps layout units to canvas pixels.
void put(SDL_Surface* dst, const std::string& name, int frame, float x, float y, float scale,
         float k, float left = 0) {
    if (!g_spr.count(name)) return;
    const Spr& s = g_spr.at(name);
    SDL_Surface* img = raster(name, frame, scale * k);
    if (!img) return;
    SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
    // The origin offset is in unscaled sprite units, so it is multiplied by scale before it is
    // subtracted; left is the layout x at the canvas's left edge. With x 288, left -96, xo 50 and
    // both scales 1, the frame starts at pixel 334.
    SDL_Rect r{int(std::lround((x - left - s.xo * scale) * k)), int(std::lround((y - s.yo * scale) * k)),
               img->w, img->h};
    SDL_BlitSurface(img, nullptr, dst, &r);
    SDL_FreeSurface(img);
}

// Digits in a sprite font, left-aligned at x, vertically centred on y.
void digits(SDL_Surface* dst, const std::string& font, const std::string& text, float x, float y,
            float sc, float sep, float k, float left) {
    // The text must consist of the digits 0 to 9, and the font needs a glyph_w entry for each one
    // used, because the character's value indexes both the frames and the widths.
    const Spr& f = g_spr.at(font);
    float top = y - f.h * sc / 2;
    for (char c : text) {
        int i = c - '0';
        // Adding the origin here cancels the subtraction in put, so x and top are the glyph's
        // upper left corner whatever origin the font has.
        put(dst, font, i, x + f.xo * sc, top + f.yo * sc, sc, k, left);
        // The advance uses the glyph's own width, not the frame's: a width of 40 with sep 10 at
        // 0.7 moves x by 35.
        x += (f.glyph_w[i] + sep) * sc;
    }
}

// Lays black over all that has been drawn so far; what is drawn afterwards keeps its full
// brightness. An alpha of 153 is 60 %, so a channel of 200 drops to 80.
void dim(SDL_Surface* dst, Uint8 a) {
    SDL_Surface* d = canvas(dst->w, dst->h, 0);
    SDL_SetSurfaceBlendMode(d, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(d, a);
    SDL_BlitSurface(d, nullptr, dst, nullptr);
    SDL_FreeSurface(d);
}

void contact_sheets(const std::string& out, float sc) {
    for (auto& [name, s] : g_spr) {
        // As many columns as fit in about 1400 pixels with 8 spare pixels for each cell, but no
        // more than there are frames and at least one. A sprite 100 wide with 30 frames at scale 1
        // gets 1400 / 108 = 12 columns, and the rounding up below makes 3 rows.
        int cols = std::max(1, std::min(s.frames, int(1400 / (s.w * sc + 8))));
        int rows = (s.frames + cols - 1) / cols;
        int cw = int(s.w * sc) + 8, ch = int(s.h * sc) + 8;
        SDL_Surface* c = canvas(cols * cw, rows * ch, 0x8a9bb0);
        for (int f = 0; f < s.frames; ++f) {
            SDL_Surface* img = raster(name, f, sc);
            // A frame that cannot be rendered leaves its cell in the sheet's background colour,
            // and the later frames keep their places.
            if (!img) continue;
            SDL_Rect cell{(f % cols) * cw + 4, (f / cols) * ch + 4, int(s.w * sc), int(s.h * sc)};
            // Neighbours in a row get different tints, which shows where each frame's box ends and
            // which parts of it are transparent. The tint has to be filled in before the frame is
            // blended over it.
            SDL_FillRect(c, &cell, SDL_MapRGB(c->format, ((f + f / cols) % 2) ? 0xa8 : 0xb8, 0xc0, 0xcc));
            SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(img, nullptr, c, &cell);
            SDL_FreeSurface(img);
        }
        IMG_SavePNG(c, (out + "/" + name + ".png").c_str());
        SDL_FreeSurface(c);
    }
}

// The main screen at the layout's places; view width vw (576 phone, 768 tablet).
void mock_main(const std::string& file, int vw, bool open, float k) {
    // The layout stays centred in a wider view: 576 gives 0, and 768 gives -96, so layout x 0
    // lands 96 pixels in at k 1.
    float L = std::floor((576 - vw) / 2.0f);
    SDL_Surface* c = canvas(int(vw * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k, L);
    put(c, "spr_cover", 0, 0, 0, 1, k, L);
    put(c, "spr_signal", 3, 470, 115, 1, k, L);
    put(c, "spr_battery", 2, 535, 115, 1, k, L);
    put(c, "spr_display", 0, 288, 250, 1, k, L);
    // The number starts at about x 120, since 520 / 3.1 is about 168.
    digits(c, "spr_font_dialer", "123", 288 - 520 / 3.1f, 290, 0.7f, 10, k, L);
    put(c, "spr_small_face", 0, 418, 250, 0.8f, k, L);
    const float xs[3] = {96, 288, 480}, ys[4] = {435, 545, 655, 765};
    // Fills the upper three rows from left to right: i = 7 goes to column 1, row 2, at (288, 655).
    // The fourth row is placed separately below, as its outer keys are other sprites.
    for (int i = 0; i < 9; ++i) put(c, "spr_key", i, xs[i % 3], ys[i / 3], 1, k, L);
    put(c, "spr_rec_key", 0, xs[0], ys[3], 1, k, L);
    put(c, "spr_key", 9, xs[1], ys[3], 1, k, L);
    put(c, "spr_play_key", 0, xs[2], ys[3], 1, k, L);
    put(c, "spr_cover2", 0, 0, 1024, 1, k, L);
    put(c, "spr_call", 0, 288, 905, 1, k, L);
    put(c, "spr_mode_key", 0, 470, 905, 1, k, L);
    put(c, "spr_mode_icons", 2, 470 - 30, 905 + 20, 0.5f, k, L);
    put(c, "spr_mode_icons", 1, 470 + 30, 905 + 20, 0.5f, k, L);
    put(c, "spr_mode_icons", 0, 470, 905 - 15, 1, k, L);
    // The panel hangs on the view's left edge, not on the layout's: closed on a phone it is at 0,
    // open on a tablet at -96 + 190 = 94. py comes to 404.4, and the sprites placed relative to px
    // and py move along with the panel.
    float px = open ? L + 190 : L, py = (1.2f * 1024 - 420) / 2;
    put(c, "spr_panel", 0, px, py, 1, k, L);
    put(c, "spr_pk", 0, px - 80, py + 105, 1, k, L);
    put(c, "spr_flags", 0, px - 80, py + 258, 1, k, L);
    IMG_SavePNG(c, file.c_str());
    SDL_FreeSurface(c);
}

// Draws five phone screens one after another. c is reused for each, so every canvas is saved and
// freed before the next one is made.
void mock_calls(const std::string& out, float k) {
    SDL_Surface* c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 1, 288, 512, 1, k);
    put(c, "spr_big_face", 7, 288, 430, 1, k);
    digits(c, "spr_font_list", "901", 230, 680, 1, 0, k, 0);
    put(c, "spr_hang", 0, 288, 860, 1, k);
    put(c, "spr_back", 0, 65, 959, 1, k);
    IMG_SavePNG(c, (out + "/mock_call.png").c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 1, 288, 512, 1, k);
    put(c, "spr_photo", 17, 288, 288 + 205, 1, k);
    // The side pictures stand about 165 units from the middle, at roughly 123 and 453. The middle
    // one is drawn last and so lies on top where they overlap.
    float sh = 576 / 3.5f;
    put(c, "spr_pick", 1, 288 - sh, 860, 1, k);
    put(c, "spr_pick", 2, 288 + sh, 860, 1, k);
    put(c, "spr_pick", 0, 288, 860, 1, k);
    IMG_SavePNG(c, (out + "/mock_incoming.png").c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    put(c, "spr_cover", 0, 0, 0, 1, k);
    const int nums[18] = {123, 777, 345, 435, 812, 224, 753, 901, 456,
                          147, 963, 112, 555, 159, 332, 951, 591, 911};
    for (int n = 0; n < 6; ++n) {
        // Starting at 3 makes the six rows show entries 3 to 8, so idx / 6 brings both row frames
        // into the picture: 0 for the first three rows and 1 for the rest.
        int idx = n + 3;
        float y = 200 + n * 150, w = 0.95f * 576;
        put(c, "spr_list_row", idx / 6, 288, y, 1, k);
        // Odd entries have the face on the left and the number on the right, even ones the
        // reverse.
        bool left = idx % 2;
        put(c, "spr_small_face", idx, left ? 288 - w / 5 : 288 + w / 5, y, 0.8f, k);
        std::string t = std::to_string(nums[idx]);
        const Spr& f = g_spr.at("spr_font_list");
        // Sums the widths at full font size; the number is drawn at half size, hence the factor
        // 0.5 in x.
        float tw = 0;
        for (char ch : t) tw += f.glyph_w[ch - '0'];
        // On the right the number ends at 288 + 152 = 440: with tw 120 it starts at 380. On the
        // left it starts at 288 - 152 = 136, so its width does not matter there.
        float x = left ? 288 + w / 3.6f - tw * 0.5f : 288 - w / 3.6f;
        // digits centres on y, and a quarter of the font height is half the drawn height, so the
        // number's lower edge sits at y + 25.
        digits(c, "spr_font_list", t, x, y + 25 - f.h * 0.25f, 0.5f, 0, k, 0);
    }
    put(c, "spr_cover2", 0, 0, 1024, 1, k);
    put(c, "spr_back", 0, 65, 959, 1, k);
    IMG_SavePNG(c, (out + "/mock_list.png").c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    put(c, "spr_sms", 0, 288, 330, 1, k);
    put(c, "spr_small_face", 4, 288, 385, 1, k);
    put(c, "spr_sms", 1, 288, 720, 1, k);
    put(c, "spr_sms", 3, 288, 620, 0.75f, k);
    put(c, "spr_sms", 2, 288, 720, 1, k);
    IMG_SavePNG(c, (out + "/mock_sms.png").c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    put(c, "spr_cover", 0, 0, 0, 1, k);
    put(c, "spr_mic", 0, 288, 400, 1, k);
    put(c, "spr_rec_bar", 0, 288, 680, 1, k);
    {   // the filled piece, 40 % of the way
        // put draws whole frames, so the filled part of the bar is cut from frame 1 and blitted
        // over the empty frame by hand.
        SDL_Surface* full = raster("spr_rec_bar", 1, k);
        SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_BLEND);
        // At k 1 this takes 189 pixels of the 473 long track, starting 45 in, and places them at
        // (70, 645). The blit takes its size from src and ignores the size in dst.
        SDL_Rect src{int(45 * k), 0, int(473 * 0.4f * k), int(70 * k)};
        SDL_Rect dst{int((288 - 218) * k), int((680 - 35) * k), src.w, src.h};
        SDL_BlitSurface(full, &src, c, &dst);
        SDL_FreeSurface(full);
    }
    put(c, "spr_stop", 0, 288, 850, 1, k);
    put(c, "spr_cover2", 0, 0, 1024, 1, k);
    IMG_SavePNG(c, (out + "/mock_rec.png").c_str());
    SDL_FreeSurface(c);
}

// ru must be 0 or 1, as it also serves directly as a frame number. The sprites differ in their
// order: the two windows have the ru picture in frame 0, the buttons in frame 1.
void mock_dialogs(const std::string& out, float k, int ru) {
    SDL_Surface* c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    dim(c, 153);
    put(c, "spr_rate_window", ru ? 0 : 1, 288, 512, 1, k);
    // The edges of a 500 by 600 window centred on (288, 512): bottom 812, top 212, right 538. Both
    // dialogs place their buttons from these, at y 605 and 705.
    float bottom = 512 + 300, top = 512 - 300, right = 288 + 250;
    put(c, "spr_btn_5star", ru ? 1 : 0, 288, bottom - 207, 1, k);
    put(c, "spr_btn_1to4", ru ? 1 : 0, 288, bottom - 107, 1, k);
    put(c, "spr_cross", 0, right - 55, top + 50, 1, k);
    IMG_SavePNG(c, (out + (ru ? "/mock_rate_ru.png" : "/mock_rate.png")).c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    dim(c, 153);
    put(c, "spr_comment_window", ru ? 0 : 1, 288, 512, 1, k);
    put(c, "spr_btn_send", ru ? 1 : 0, 288, bottom - 207, 1, k);
    put(c, "spr_btn_notnow", ru ? 1 : 0, 288, bottom - 107, 1, k);
    put(c, "spr_cross", 0, right - 55, top + 50, 1, k);
    IMG_SavePNG(c, (out + (ru ? "/mock_comment_ru.png" : "/mock_comment.png")).c_str());
    SDL_FreeSurface(c);

    c = canvas(int(576 * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k);
    put(c, "spr_cover", 0, 0, 0, 1, k);
    put(c, "spr_other", ru, 288, 360, 1, k);
    put(c, "spr_letter", ru, 288, 500, 1, k);
    put(c, "spr_back", 0, 65, 959, 1, k);
    put(c, "spr_exit", 0, 288, 760, 1, k);
    // Dimming comes after the whole screen and before the checker, which alone stays bright.
    dim(c, 153);
    put(c, "spr_checker", 0, 138, 412, 1, k);
    IMG_SavePNG(c, (out + (ru ? "/mock_pk_ru.png" : "/mock_pk.png")).c_str());
    SDL_FreeSurface(c);
}

void mock_lang(const std::string& out, float k) {
    const int vw = 768;
    // The same left edge that mock_main works out for a view 768 wide.
    float L = -96;
    SDL_Surface* c = canvas(int(vw * k), int(1024 * k), 0);
    put(c, "spr_bg", 0, 288, 512, 1, k, L);
    put(c, "spr_lang_toggle", 0, -96 + 60, 64, 1, k, L);
    dim(c, 153);
    for (int i = 0; i < 17; ++i) {
        // Nine flags to a column, filled downwards: i = 0 is at (164, 104), i = 9 starts the
        // second column at (424, 104), and i = 16 ends it at y 804.
        float x = -96 + 260 * (i / 9 + 1), y = 64 + 100 * (i % 9) + 40;
        put(c, "spr_flags", i, x, y, 1, k, L);
        // Flags whose index is a multiple of 3 go without the badge, so the picture shows both
        // states.
        if (i % 3) put(c, "spr_dl_badge", 0, x + 60 - 10, y + 25, 1, k, L);
    }
    put(c, "spr_loading", 3, 288, 512, 1, k, L);
    put(c, "spr_local", 1, 288, 960, 1, k, L);
    put(c, "spr_file", 2, 600, 960, 1, k, L);
    put(c, "spr_bar", 0, 288, 235, 1, k, L);
    {
        SDL_Surface* full = raster("spr_bar", 1, k);
        SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_BLEND);
        // The bar at 70 %: 331 of 473 pixels at k 1, placed at x 46 + 6 + 96 = 148, where
        // subtracting the negative L adds the 96.
        SDL_Rect src{int(45 * k), 0, int(473 * 0.7f * k), int(70 * k)};
        SDL_Rect dst{int((46 + (576 - 564) / 2.0f - L) * k), int(200 * k), src.w, src.h};
        SDL_BlitSurface(full, &src, c, &dst);
        SDL_FreeSurface(full);
    }
    IMG_SavePNG(c, (out + "/mock_lang.png").c_str());
    SDL_FreeSurface(c);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <manifest> <sprite_dir> <out_dir> [scale]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1]);
    // With exceptions off, a missing file or broken JSON gives a discarded value, which the object
    // test below catches too.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (auto& [name, v] : j.items()) {
        Spr s;
        // Absent fields fall back to one frame of 1 by 1 with its origin in the upper left corner.
        s.w = v.value("w", 1);
        s.h = v.value("h", 1);
        s.xo = v.value("xo", 0.0f);
        s.yo = v.value("yo", 0.0f);
        s.frames = v.value("frames", 1);
        if (v.contains("glyph_w"))
            for (auto& g : v["glyph_w"]) s.glyph_w.push_back(g.get<float>());
        g_spr[name] = s;
    }
    g_dir = argv[2];
    std::string out = argv[3];
    float sc = argc > 4 ? std::stof(argv[4]) : 1.0f;
    // No subsystem is started: the surfaces live in memory, so no display is needed.
    SDL_Init(0);
    contact_sheets(out, sc);
    mock_main(out + "/mock_main_phone.png", 576, false, 1);
    mock_main(out + "/mock_main_tablet.png", 768, true, 1);
    mock_calls(out, 1);
    mock_dialogs(out, 1, 0);
    mock_dialogs(out, 1, 1);
    mock_lang(out, 1);
    SDL_Quit();
    return 0;
}
