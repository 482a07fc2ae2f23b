// The picture check and the picture loader's decoding on any bytes: what the check lets
// through decodes, if at all, at the size its header declared, within the limits; no
// picture is decoded larger than the check saw.
#include <SDL.h>

#include "harness.h"
#include "platform/image_header.h"
#include "platform/sdl/sdl_graphics.h"

DB_FUZZ_TARGET(picture) {
    const std::string b = dbf::text(data, size);
    const auto declared = db::image_size(b);
    if (!db::picture_ok(b)) return;
    if (!declared) dbf::fault("a picture passes without a size");
    if (declared->w <= 0 || declared->h <= 0 || declared->w > db::kMaxPictureSide ||
        declared->h > db::kMaxPictureSide || declared->w * declared->h * 4 > db::kMaxPictureBytes)
        dbf::fault("a picture passes beyond the limits");
    if (SDL_Surface* s = db::SdlGraphics::decode_picture(b)) {
        const bool same = s->w == declared->w && s->h == declared->h;
        SDL_FreeSurface(s);
        if (!same) dbf::fault("a picture decodes at another size than its header declares");
    }
}
