// The picture cache's packing of pixels: exact for any picture, small for flat art, and a
// cut or foreign entry is refused.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pixel_pack.h"

using namespace db;

namespace {

// Runs a fixed set of generated pictures through pack_pixels and unpack_pixels. A colour function
// paints each picture into a buffer with optional row padding, and each test builds the set afresh
// and packs with the picture's own stride. The tests then compare the unpacked pixels, weigh the
// packed size, or hand the unpacker shortened data and wrong dimensions.
struct Picture {
    const char* what;
    int w, h;
    size_t stride;  // bytes a row; more than w * 4 leaves padding that must not matter
    std::vector<uint8_t> px;
};

// Calls colour row by row, left to right, so a colour function that draws from a generator gives
// the same picture on each run.
Picture make(const char* what, int w, int h, size_t pad, auto&& colour) {
    Picture p{what, w, h, static_cast<size_t>(w) * 4 + pad, {}};
    // Fills the padding with a non-zero byte, since only w * 4 bytes of each row are painted
    // below.
    p.px.assign(p.stride * h, 0xab);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colour(x, y);
            std::memcpy(&p.px[y * p.stride + 4 * x], &c, 4);
        }
    return p;
}

// The size test picks pictures by index, so add new ones at the end. The fixed seed makes each
// call return the same noise.
std::vector<Picture> pictures() {
    std::mt19937 rng(7);
    std::vector<Picture> out;
    out.push_back(make("flat", 300, 200, 0, [](int, int) { return 0xff3366ccu; }));
    out.push_back(make("opaque black, as the packer starts", 70, 3, 0, [](int, int) { return 0xff000000u; }));
    out.push_back(make("one pixel", 1, 1, 0, [](int, int) { return 0x80402010u; }));
    out.push_back(make("soft edges: small steps of colour and alpha", 257, 31, 12, [](int x, int y) {
        // Alpha climbs by 2 a pixel and stays at 255 from x = 128. Green peaks at 240 in row 30,
        // so g + x % 3 is at most 242 and cannot carry into alpha.
        const uint32_t a = static_cast<uint32_t>(std::min(255, x * 2)), g = static_cast<uint32_t>(y * 8);
        return a << 24 | (g + x % 3) << 16 | g << 8 | static_cast<uint32_t>(x % 5);
    }));
    out.push_back(make("noise, alpha too", 64, 64, 4, [&](int, int) { return static_cast<uint32_t>(rng()); }));
    out.push_back(make("noise, opaque", 64, 64, 0, [&](int, int) { return 0xff000000u | (rng() & 0xffffff); }));
    out.push_back(make("a disc with a soft edge on nothing", 120, 90, 8, [](int x, int y) {
        const double d = std::hypot(x - 60.0, y - 45.0);
        // Alpha is 128 at distance 40, full within about 38.7 and zero beyond about 41.3, so the
        // edge is under three pixels wide.
        const int a = std::clamp(static_cast<int>((40 - d) * 100 + 128), 0, 255);
        return static_cast<uint32_t>(a) << 24 | (a ? 0x2299eeu : 0u);
    }));
    out.push_back(make("a few colours again and again", 99, 17, 0, [&](int x, int y) {
        static const uint32_t c[] = {0xff0000ffu, 0x00000000u, 0xffffffffu, 0x7f10e0a0u};
        // Along a row the index goes 0, 3, 2, 1 and round again, so no pixel equals its left
        // neighbour though only four colours occur.
        return c[(x * 7 + y * 3) % 4];
    }));
    return out;
}

}  // namespace

TEST(PixelPack, EveryPictureComesBackExactly) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.what);
        const std::string packed = pack_pixels(p.px.data(), p.w, p.h, p.stride);
        // Differs from the 0xab in the source padding, so copied padding would show up as well as
        // overwritten padding.
        std::vector<uint8_t> back(p.px.size(), 0xcd);
        ASSERT_TRUE(unpack_pixels(packed.data(), packed.size(), back.data(), p.w, p.h, p.stride));
        for (int y = 0; y < p.h; ++y) {
            ASSERT_EQ(std::memcmp(&back[y * p.stride], &p.px[y * p.stride], p.w * 4u), 0) << "row " << y;
            for (size_t i = p.w * 4u; i < p.stride; ++i) EXPECT_EQ(back[y * p.stride + i], 0xcd);
        }
        // Whatever follows an entry (a file grown past it) is not looked at.
        const std::string grown = packed + std::string(100, '\0');
        EXPECT_TRUE(unpack_pixels(grown.data(), grown.size(), back.data(), p.w, p.h, p.stride));
    }
}

TEST(PixelPack, FlatArtShrinksManyTimesOver) {
    const auto all = pictures();
    // The flat colour, the opaque black and the disc.
    for (int i : {0, 1, 6}) {
        const Picture& p = all[static_cast<size_t>(i)];
        const size_t raw = static_cast<size_t>(p.w) * p.h * 4;
        // For the 70 x 3 picture raw is 840 bytes, so the packed form may take at most 167.
        EXPECT_LT(pack_pixels(p.px.data(), p.w, p.h, p.stride).size() * 5, raw) << p.what;
    }
}

TEST(PixelPack, ACutOrForeignEntryIsRefused) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.what);
        const std::string packed = pack_pixels(p.px.data(), p.w, p.h, p.stride);
        // Two spare rows leave room for the h + 1 attempt below.
        std::vector<uint8_t> back(p.px.size() + p.stride * 2);
        // Cut anywhere (every length of the small ones, a few hundred of the others).
        for (size_t n = 0; n < packed.size(); n += std::max<size_t>(1, packed.size() / 300))
            ASSERT_FALSE(unpack_pixels(packed.data(), n, back.data(), p.w, p.h, p.stride)) << n;
        // The loop's step may jump over this length, the shortest possible cut.
        ASSERT_FALSE(unpack_pixels(packed.data(), packed.size() - 1, back.data(), p.w, p.h, p.stride));
        // Read as a picture of another size: too many pixels or too few for its bytes.
        EXPECT_FALSE(unpack_pixels(packed.data(), packed.size(), back.data(), p.w, p.h + 1, p.stride));
        // A picture one row high would otherwise be asked for with no rows.
        if (p.h > 1)
            EXPECT_FALSE(unpack_pixels(packed.data(), packed.size(), back.data(), p.w, p.h - 1, p.stride));
    }
    std::vector<uint8_t> one(4);
    EXPECT_FALSE(unpack_pixels(nullptr, 0, one.data(), 1, 1, 4));
    EXPECT_FALSE(unpack_pixels("\x01\x02", 2, one.data(), 0, 1, 4));
}
