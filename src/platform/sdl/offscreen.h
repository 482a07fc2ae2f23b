// The real renderer on SDL's offscreen video driver, for the runner's screenshots.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/assets.h"

namespace db {
// nullptr when no renderer can be made here.
std::unique_ptr<Graphics> make_offscreen_graphics(const SpriteSet& sprites, const Assets& assets);
}  // namespace db
