/*
 * Turns RGBA pixels into a stream of short chunks and back. Both directions go row by row carrying
 * the same state, the pixel before and a table of 64 colours placed by slot(), so a chunk can
 * point at either instead of spelling a colour out. The stream holds neither size nor stride: the
 * unpacker must be given the packed w and h, while its stride may differ. A start value, hash or
 * bias changed on one side alone breaks the round trip.
 */
#include "platform/pixel_pack.h"

#include <cstring>
#include <memory>

namespace db {

namespace {

// The top two bits choose the chunk, the low six carry its value. kRgb and kRgba sit inside kRun's
// range, so run values 62 and 63 are taken.
constexpr uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80, kRun = 0xc0, kRgb = 0xfe,
                  kRgba = 0xff, kMask = 0xc0;
constexpr uint8_t kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct Px {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Px&) const = default;
};

static_assert(sizeof(Px) == 4, "a pixel is compared as the word it is in memory");

// Opaque black lands in slot 53: 255 * 11 = 2805, and 2805 % 64 = 53.
int slot(const Px& p) { return (p.r * 3 + p.g * 5 + p.b * 7 + p.a * 11) % 64; }

}  // namespace

std::string pack_pixels(const uint8_t* rgba, int w, int h, size_t stride) {
    if (w <= 0 || h <= 0) return {};
    // Written through a pointer into room for the worst case (5 bytes a pixel), which is
    // never touched past what is used, and pixels compared as whole words: appending byte
    // by byte and comparing channel by channel cost more than the packing itself.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Plain new[] leaves the room unset; make_unique would zero it all first.
    std::unique_ptr<uint8_t[]> room(new uint8_t[count * 5 + sizeof kEnd]);
    uint8_t* out = room.get();
    uint32_t index[64] = {};  // all Px{}
    Px prev{0, 0, 0, 255};
    uint32_t prev_word;
    std::memcpy(&prev_word, &prev, 4);
    int run = 0;
    const size_t last = count - 1;
    size_t n = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x, ++n) {
            uint32_t word;
            std::memcpy(&word, row + 4 * x, 4);
            if (word == prev_word) {
                // A run is stored as its length less one, so 62 gives 0xfd, the last byte below
                // kRgb. The last pixel flushes too, as no later one would.
                if (++run == 62 || n == last) {
                    *out++ = static_cast<uint8_t>(kRun | (run - 1));
                    run = 0;
                }
                // The table is left alone: prev went in when it was coded. Opaque black as the
                // start value never did, so its first use after another colour simply misses the
                // table.
                continue;
            }
            if (run > 0) {
                *out++ = static_cast<uint8_t>(kRun | (run - 1));
                run = 0;
            }
            const Px px{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
            const int i = slot(px);
            if (index[i] == word) {
                *out++ = static_cast<uint8_t>(kIndex | i);
            } else {
                index[i] = word;
                // kDiff, kLuma and kRgb carry no alpha, so they need it unchanged.
                if (px.a == prev.a) {
                    // Differences wrap at 256: 255 to 0 counts as +1, and the unpacker's cast back
                    // to uint8_t wraps the same way.
                    const int8_t dr = static_cast<int8_t>(px.r - prev.r);
                    const int8_t dg = static_cast<int8_t>(px.g - prev.g);
                    const int8_t db = static_cast<int8_t>(px.b - prev.b);
                    // Red and blue are taken relative to green: changes of 10, 12 and 9 give rg -2
                    // and bg -3, packed as 0xac 0x65.
                    const int8_t rg = static_cast<int8_t>(dr - dg), bg = static_cast<int8_t>(db - dg);
                    if (dr > -3 && dr < 2 && dg > -3 && dg < 2 && db > -3 && db < 2) {
                        *out++ = static_cast<uint8_t>(kDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2));
                    } else if (rg > -9 && rg < 8 && dg > -33 && dg < 32 && bg > -9 && bg < 8) {
                        *out++ = static_cast<uint8_t>(kLuma | (dg + 32));
                        *out++ = static_cast<uint8_t>((rg + 8) << 4 | (bg + 8));
                    } else {
                        *out++ = kRgb;
                        *out++ = px.r;
                        *out++ = px.g;
                        *out++ = px.b;
                    }
                } else {
                    *out++ = kRgba;
                    *out++ = px.r;
                    *out++ = px.g;
                    *out++ = px.b;
                    *out++ = px.a;
                }
            }
            prev = px;
            prev_word = word;
        }
    }
    std::memcpy(out, kEnd, sizeof kEnd);
    out += sizeof kEnd;
    return std::string(reinterpret_cast<const char*>(room.get()), static_cast<size_t>(out - room.get()));
}

bool unpack_pixels(const char* data, size_t size, uint8_t* rgba, int w, int h, size_t stride) {
    if (w <= 0 || h <= 0 || size < sizeof kEnd) return false;
    const auto* in = reinterpret_cast<const uint8_t*>(data);
    const size_t end = size;
    size_t p = 0;
    Px index[64]{};
    Px px{0, 0, 0, 255};
    int run = 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = rgba + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            if (run > 0) {
                --run;
            } else {
                if (p >= end) return false;
                const uint8_t b1 = in[p++];
                // The whole-byte tags are tested first: masked with kMask, both would read as
                // kRun.
                if (b1 == kRgb) {
                    if (end - p < 3) return false;
                    px.r = in[p];
                    px.g = in[p + 1];
                    px.b = in[p + 2];
                    p += 3;
                } else if (b1 == kRgba) {
                    if (end - p < 4) return false;
                    px = Px{in[p], in[p + 1], in[p + 2], in[p + 3]};
                    p += 4;
                } else if ((b1 & kMask) == kIndex) {
                    px = index[b1];
                } else if ((b1 & kMask) == kDiff) {
                    px.r = static_cast<uint8_t>(px.r + ((b1 >> 4) & 3) - 2);
                    px.g = static_cast<uint8_t>(px.g + ((b1 >> 2) & 3) - 2);
                    px.b = static_cast<uint8_t>(px.b + (b1 & 3) - 2);
                } else if ((b1 & kMask) == kLuma) {
                    if (end - p < 1) return false;
                    const uint8_t b2 = in[p++];
                    const int dg = (b1 & 0x3f) - 32;
                    px.r = static_cast<uint8_t>(px.r + dg - 8 + ((b2 >> 4) & 0x0f));
                    px.g = static_cast<uint8_t>(px.g + dg);
                    px.b = static_cast<uint8_t>(px.b + dg - 8 + (b2 & 0x0f));
                } else {
                    // This pixel is the run's first, so the stored length less one is what
                    // remains.
                    run = b1 & 0x3f;
                }
                index[slot(px)] = px;
            }
            std::memcpy(row + 4 * x, &px, 4);
        }
    }
    // The end marker right after the last pixel: a file cut anywhere never has it there.
    return run == 0 && end - p >= sizeof kEnd && std::memcmp(in + p, kEnd, sizeof kEnd) == 0;
}

}  // namespace db
