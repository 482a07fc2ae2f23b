// SDL2_image and SDL2_ttf as the graphics use them. On Linux the window app loads them when
// it first needs them (SDL_LoadObject), not with the program: the dozen libraries they bring
// (image formats, FreeType, HarfBuzz) then cost nothing before the window opens, and a start
// whose pictures all come from the raster cache never loads SDL2_image. Elsewhere (Windows,
// the browser) they are linked and these are their own functions.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace db {

struct ImageLib {
    SDL_Surface* (*load_sized_svg_rw)(SDL_RWops*, int, int);
    SDL_Surface* (*load_rw)(SDL_RWops*, int);
    int (*save_png)(SDL_Surface*, const char*);
};

struct TtfLib {
    int (*init)();
    void (*quit)();
    TTF_Font* (*open_font_rw)(SDL_RWops*, int, int);
    void (*close_font)(TTF_Font*);
    SDL_Surface* (*render_utf8_blended)(TTF_Font*, const char*, SDL_Color);
    SDL_Surface* (*render_utf8_blended_wrapped)(TTF_Font*, const char*, SDL_Color, Uint32);
    void (*set_font_wrapped_align)(TTF_Font*, int);
    int (*size_utf8)(TTF_Font*, const char*, int*, int*);
    int (*font_height)(const TTF_Font*);
    int (*font_line_skip)(const TTF_Font*);
};

// Loaded at the first call, from any thread; nullptr when the library is not there.
const ImageLib* image_lib();
const TtfLib* ttf_lib();

}  // namespace db
