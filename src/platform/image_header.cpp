#include "platform/image_header.h"

#include <cstdint>
#include <cstring>

#include "platform/storage.h"
#include "platform/transfer_rules.h"

namespace db {

namespace {

unsigned byte(const std::string& b, size_t i) { return static_cast<unsigned char>(b[i]); }
uint32_t be32(const std::string& b, size_t i) {
    return (uint32_t{byte(b, i)} << 24) | (byte(b, i + 1) << 16) | (byte(b, i + 2) << 8) |
           byte(b, i + 3);
}
unsigned be16(const std::string& b, size_t i) { return (byte(b, i) << 8) | byte(b, i + 1); }

// Every chunk whole, up to the one that ends the picture: a body cut short by a server
// that sent no length still has a header that decodes.
bool png_whole(const std::string& b) {
    size_t o = 8;
    while (o + 12 <= b.size()) {
        const size_t len = be32(b, o);
        if (len > b.size() - o - 12) return false;
        if (b.compare(o + 4, 4, "IEND") == 0) return true;
        o += 12 + len;
    }
    return false;
}

std::optional<ImageSize> png_size(const std::string& b) {
    static const char sig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // The signature, then the IHDR chunk, always first and always 13 bytes long.
    if (b.size() < 8 + 8 + 13 || std::memcmp(b.data(), sig, 8) != 0) return std::nullopt;
    if (be32(b, 8) != 13 || b.compare(12, 4, "IHDR") != 0) return std::nullopt;
    ImageSize s{be32(b, 16), be32(b, 20)};
    if (s.w == 0 || s.h == 0) return std::nullopt;
    return s;
}

// The frame header's offset, or npos.
size_t jpeg_frame(const std::string& b);

std::optional<ImageSize> jpeg_size(const std::string& b) {
    const size_t o = jpeg_frame(b);
    if (o == std::string::npos) return std::nullopt;
    ImageSize s{be16(b, o + 5 + 2), be16(b, o + 5)};
    if (s.w == 0 || s.h == 0) return std::nullopt;  // a height given later (DNL)
    return s;
}

// The end-of-image marker after the frame header (one before it ends a thumbnail).
bool jpeg_whole(const std::string& b) {
    const size_t o = jpeg_frame(b);
    return o != std::string::npos && b.find("\xff\xd9", o) != std::string::npos;
}

size_t jpeg_frame(const std::string& b) {
    constexpr size_t none = std::string::npos;
    if (b.size() < 4 || byte(b, 0) != 0xFF || byte(b, 1) != 0xD8) return none;
    size_t o = 2;
    while (o + 4 <= b.size()) {
        if (byte(b, o) != 0xFF) return none;
        const unsigned m = byte(b, o + 1);
        if (m == 0xFF) {  // fill byte
            ++o;
            continue;
        }
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {  // markers without a length
            o += 2;
            continue;
        }
        if (m == 0xD9 || m == 0xDA) return none;  // image data before any frame header
        const size_t len = be16(b, o + 2);
        if (len < 2) return none;
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (frame) return len < 7 || o + 2 + 7 > b.size() ? none : o;
        o += 2 + len;
    }
    return none;
}

}  // namespace

std::optional<ImageSize> image_size(const std::string& bytes) {
    if (auto s = png_size(bytes)) return s;
    return jpeg_size(bytes);
}

bool picture_ok(const std::string& bytes) {
    auto s = image_size(bytes);
    return s && s->w <= kMaxPictureSide && s->h <= kMaxPictureSide &&
           s->w * s->h * 4 <= kMaxPictureBytes && (png_whole(bytes) || jpeg_whole(bytes));
}

std::optional<std::string> read_picture(const std::string& abs_path) {
    auto bytes = read_regular_file(abs_path, static_cast<size_t>(kFileCap) + 1);
    if (!bytes || static_cast<long long>(bytes->size()) > kFileCap || !picture_ok(*bytes))
        return std::nullopt;
    return bytes;
}

}  // namespace db
