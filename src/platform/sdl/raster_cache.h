// Rasterized sprite frames kept on disk, so that a later start draws its first frame without
// rasterizing the big pictures again. A frame is found by its sprite, frame and pixel size,
// and is used only while its SVG keeps the size and time it had when it was rasterized.
#pragma once

#include <string>

#include <SDL.h>

namespace db {

class RasterCache {
public:
    explicit RasterCache(std::string dir);  // "" keeps nothing
    bool enabled() const { return !dir_.empty(); }
    // The pixels cached for a rasterization asked at w × h (RGBA32, owned by the caller; the
    // rasterizer may have made them a little another size), or nullptr.
    SDL_Surface* load(const std::string& sprite, int frame, const std::string& svg, int w, int h);
    // Kept whole or not at all: written under a temporary name, then renamed.
    void store(const std::string& sprite, int frame, const std::string& svg, int w, int h,
               SDL_Surface* s);

private:
    std::string file(const std::string& sprite, int frame, int w, int h) const;
    std::string dir_;
    bool made_ = false;
};

}  // namespace db
