/*
 * Supplies the SDL2_image and SDL2_ttf functions as tables of pointers, in one of two builds. With
 * run-time loading, a table is filled by symbol name at the first request, and the outcome,
 * failure included, is kept in a function-local static, so a missing library is not tried again.
 * Otherwise the tables hold the linked functions and the result is never null. Either way the
 * returned pointer stays valid until the program's statics are destroyed.
 */
#include "platform/sdl/sdl_libs.h"

#include "platform/load_symbol.h"

namespace db {

#if defined(DIALBEE_SDL_LIBS_AT_RUN_TIME)

namespace {

ImageLib load_image() {
    ImageLib l{};
    void* lib = SDL_LoadObject("libSDL2_image-2.0.so.0");
    if (!lib) return l;
    bool ok = load_symbol(lib, l.load_sized_svg_rw, "IMG_LoadSizedSVG_RW") &&
              load_symbol(lib, l.load_png_rw, "IMG_LoadPNG_RW") && load_symbol(lib, l.load_jpg_rw, "IMG_LoadJPG_RW") &&
              load_symbol(lib, l.save_png, "IMG_SavePNG");
    if (!ok) l = ImageLib{};
    return l;  // kept loaded for the rest of the run
}

TtfLib load_ttf() {
    TtfLib l{};
    void* lib = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
    if (!lib) return l;
    bool ok = load_symbol(lib, l.init, "TTF_Init") && load_symbol(lib, l.quit, "TTF_Quit") &&
              load_symbol(lib, l.open_font_rw, "TTF_OpenFontRW") &&
              load_symbol(lib, l.close_font, "TTF_CloseFont") &&
              load_symbol(lib, l.render_utf8_blended, "TTF_RenderUTF8_Blended") &&
              load_symbol(lib, l.render_utf8_blended_wrapped, "TTF_RenderUTF8_Blended_Wrapped") &&
              load_symbol(lib, l.set_font_wrapped_align, "TTF_SetFontWrappedAlign") &&
              load_symbol(lib, l.size_utf8, "TTF_SizeUTF8") && load_symbol(lib, l.font_height, "TTF_FontHeight") &&
              load_symbol(lib, l.font_line_skip, "TTF_FontLineSkip");
    // All or nothing: one missing symbol empties the table, which is why ttf_lib() can judge the
    // whole of it by init alone.
    if (!ok) l = TtfLib{};
    return l;
}

}  // namespace

const ImageLib* image_lib() {
    static const ImageLib lib = load_image();  // once, whichever thread asks first
    return lib.load_sized_svg_rw ? &lib : nullptr;
}

const TtfLib* ttf_lib() {
    static const TtfLib lib = load_ttf();
    return lib.init ? &lib : nullptr;
}

#else

const ImageLib* image_lib() {
    static const ImageLib lib{&IMG_LoadSizedSVG_RW, &IMG_LoadPNG_RW, &IMG_LoadJPG_RW,
                                  &IMG_SavePNG};
    return &lib;
}

const TtfLib* ttf_lib() {
    // Values follow the field order of TtfLib. The last two share a signature, so swapping them
    // would still compile.
    static const TtfLib lib{&TTF_Init,           &TTF_Quit,
                            &TTF_OpenFontRW,     &TTF_CloseFont,
                            &TTF_RenderUTF8_Blended, &TTF_RenderUTF8_Blended_Wrapped,
                            &TTF_SetFontWrappedAlign, &TTF_SizeUTF8,
                            &TTF_FontHeight,     &TTF_FontLineSkip};
    return &lib;
}

#endif

}  // namespace db
