/*
 * Builds an offscreen SdlGraphics and hands it over only when its ok() holds.
 */
#include "platform/sdl/offscreen.h"

#include "platform/sdl/sdl_graphics.h"

namespace db {

std::unique_ptr<Graphics> make_offscreen_graphics(const SpriteSet& sprites, const Assets& assets) {
    auto g = SdlGraphics::offscreen(&sprites, assets);
    if (!g->ok()) return nullptr;
    return g;
}

}  // namespace db
