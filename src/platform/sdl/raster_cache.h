// Rasterized sprite frames kept on disk, so that a later start draws its first frame without
// rasterizing the big pictures again. A frame is found by its sprite, frame and pixel size,
// and is used only while its SVG has the content it had when it was rasterized (a hash of
// it, so an update that brings other pictures with old file times is still seen). Only the
// pictures of the current port scale are kept: a new scale removes the others. The pixels
// are packed losslessly (platform/pixel_pack.h), and the folder holds at most kCap bytes:
// the pictures used longest ago go first.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include <SDL.h>

namespace db {

class RasterCache {
public:
    static constexpr long long kCap = 10'000'000;

    explicit RasterCache(std::string dir);  // "" keeps nothing
    bool enabled() const { return !dir_.empty(); }
    static uint64_t hash(const std::string& bytes);  // of an SVG's content

    // The scale pictures are drawn at from now on (a short name such as "576x1024", the
    // port's pixel size); everything cached for another scale is removed.
    void set_scale(const std::string& scale);

    // The pixels cached for a rasterization asked at w × h (RGBA32, owned by the caller; the
    // rasterizer may have made them a little another size), or nullptr.
    SDL_Surface* load(const std::string& sprite, int frame, uint64_t svg_hash, int w, int h);
    // Kept whole or not at all: written under a temporary name, then renamed. Loads and
    // stores may run on several threads at once; set_scale may not.
    void store(const std::string& sprite, int frame, uint64_t svg_hash, int w, int h,
               SDL_Surface* s);

private:
    std::string file(const std::string& sprite, int frame, int w, int h) const;
    void trim(const std::string& keep);
    std::string dir_;
    std::string scale_ = "any";
    std::atomic<bool> made_{false};  // stores may come from several workers at once
    std::atomic<long long> held_{-1};  // bytes in the scale's folder, about; -1 not counted
    std::mutex trim_;
};

}  // namespace db
