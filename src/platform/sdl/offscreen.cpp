#include "platform/sdl/offscreen.h"

namespace db {
// Filled in by the SDL renderer; until then the runner takes no screenshots.
std::unique_ptr<Graphics> make_offscreen_graphics(const SpriteSet&) { return nullptr; }
}  // namespace db
