#include "platform/sdl/sdl_libs.h"

#include <SDL_loadso.h>

namespace db {

#if defined(DIALBEE_SDL_LIBS_AT_RUN_TIME)

namespace {

template <class F>
bool bind(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(SDL_LoadFunction(lib, name));
    return f != nullptr;
}

ImageLib load_image() {
    ImageLib l{};
    void* lib = SDL_LoadObject("libSDL2_image-2.0.so.0");
    if (!lib) return l;
    bool ok = bind(lib, l.load_sized_svg_rw, "IMG_LoadSizedSVG_RW") && bind(lib, l.load_rw, "IMG_Load_RW") &&
              bind(lib, l.save_png, "IMG_SavePNG");
    if (!ok) l = ImageLib{};
    return l;  // kept loaded for the rest of the run
}

TtfLib load_ttf() {
    TtfLib l{};
    void* lib = SDL_LoadObject("libSDL2_ttf-2.0.so.0");
    if (!lib) return l;
    bool ok = bind(lib, l.init, "TTF_Init") && bind(lib, l.quit, "TTF_Quit") &&
              bind(lib, l.open_font_rw, "TTF_OpenFontRW") &&
              bind(lib, l.close_font, "TTF_CloseFont") &&
              bind(lib, l.render_utf8_blended, "TTF_RenderUTF8_Blended") &&
              bind(lib, l.render_utf8_blended_wrapped, "TTF_RenderUTF8_Blended_Wrapped") &&
              bind(lib, l.set_font_wrapped_align, "TTF_SetFontWrappedAlign") &&
              bind(lib, l.size_utf8, "TTF_SizeUTF8") && bind(lib, l.font_height, "TTF_FontHeight") &&
              bind(lib, l.font_line_skip, "TTF_FontLineSkip");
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
    static const ImageLib lib{&IMG_LoadSizedSVG_RW, &IMG_Load_RW, &IMG_SavePNG};
    return &lib;
}

const TtfLib* ttf_lib() {
    static const TtfLib lib{&TTF_Init,           &TTF_Quit,
                            &TTF_OpenFontRW,     &TTF_CloseFont,
                            &TTF_RenderUTF8_Blended, &TTF_RenderUTF8_Blended_Wrapped,
                            &TTF_SetFontWrappedAlign, &TTF_SizeUTF8,
                            &TTF_FontHeight,     &TTF_FontLineSkip};
    return &lib;
}

#endif

}  // namespace db
