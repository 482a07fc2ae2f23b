// Pictures from outside (house ads, plan slots): their size read from the header alone,
// before anything decodes them.
#pragma once

#include <optional>
#include <string>

namespace db {

struct ImageSize {
    long long w = 0, h = 0;
};

// The pixel size a PNG or JPEG header declares; nullopt for anything else or a header
// that does not decode.
std::optional<ImageSize> image_size(const std::string& bytes);

// Pictures larger than this are refused before decoding: a small file can claim a
// picture of gigabytes.
inline constexpr long long kMaxPictureSide = 4096;
inline constexpr long long kMaxPictureBytes = 16ll << 20;  // decoded, 4 bytes a pixel

// A whole PNG or JPEG (a PNG's chunks up to its end chunk, a JPEG's end marker after its
// frame header) whose header decodes to at most kMaxPictureSide on each side and
// kMaxPictureBytes decoded.
bool picture_ok(const std::string& bytes);

// The bytes of a picture file that passes picture_ok, for a loader to decode; nullopt for
// a missing, irregular, oversized or refused one (treated like a missing picture).
std::optional<std::string> read_picture(const std::string& abs_path);

}  // namespace db
