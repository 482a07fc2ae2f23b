// Screenshots read back as pixels, for tests that look at what was drawn.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace dbt {

// Loads a PNG into a surface of known byte layout and compares single pixels with an expected
// colour: a test builds Png from a path, sees a failed load as w() and h() of 0, and passes what
// at() returns to near().
struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// Pixels of a PNG, read back through SDL_image.
struct Png {
    SDL_Surface* s = nullptr;
    explicit Png(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            // RGBA32 puts the bytes in memory as R, G, B, A on either byte order, which at()
            // relies on.
            s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Png() { SDL_FreeSurface(s); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    int w() const { return s ? s->w : 0; }
    int h() const { return s ? s->h : 0; }
    Rgb at(int x, int y) const {
        // Rows are stepped by pitch, which can exceed w * 4. The picture must have loaded, and x
        // and y must lie inside it.
        const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
};

inline int channel_diff(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

inline ::testing::AssertionResult near(Rgb got, Rgb want, int tol = 12) {
    if (channel_diff(got, want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b
                                         << ") want (" << want.r << "," << want.g << ","
                                         << want.b << ")";
}

}  // namespace dbt
