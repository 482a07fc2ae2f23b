#include "platform/ogg.h"

#include "platform/storage.h"
#include "platform/transfer_rules.h"

#include <array>
#include <cstdint>
#include <vector>

namespace db {

bool ogg_whole(const std::string& b) {
    const size_t n = b.size();
    size_t o = 0;
    int pages = 0;
    unsigned last_flags = 0;
    while (o < n) {
        if (n - o < 27 || b.compare(o, 4, "OggS") != 0 || b[o + 4] != 0) return false;
        const unsigned flags = static_cast<unsigned char>(b[o + 5]);
        const size_t segments = static_cast<unsigned char>(b[o + 26]);
        if (n - o < 27 + segments) return false;
        size_t body = 0;
        // Each table byte adds 0 to 255: two segments of 255 and 10 make a 265-byte body and a
        // 294-byte page.
        for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(b[o + 27 + i]);
        const size_t page = 27 + segments + body;
        if (n - o < page) return false;
        if (pages == 0 && !(flags & 0x02)) return false;  // the first page begins the stream
        last_flags = flags;
        ++pages;
        o += page;
    }
    return pages > 0 && (last_flags & 0x04);  // and the last one ends it
}

namespace {

// The first `most` packets of the stream, put together from the pages' segments; `end` is
// where the page that completes the last of them ends.
std::vector<std::string> first_packets(const std::string& b, size_t most, size_t& end) {
    std::vector<std::string> out;
    std::string packet;
    size_t o = 0;
    while (o + 27 <= b.size() && out.size() < most) {
        const size_t segments = static_cast<unsigned char>(b[o + 26]);
        size_t at = o + 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            const size_t len = static_cast<unsigned char>(b[o + 27 + i]);
            if (out.size() < most) packet.append(b, at, len);
            at += len;
            if (len < 255 && out.size() < most) out.push_back(std::move(packet)), packet.clear();
        }
        o = at;
    }
    end = o;
    return out;
}

uint32_t le32(const std::string& p, size_t o) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[o + i]);
    return v;
}

// The checksums of the pages before `end` (CRC-32 of polynomial 0x04c11db7 over the page,
// its own field taken as zero). The mixer refuses a file whose header pages fail theirs;
// a sound page that fails its own it passes over, and so do we.
bool pages_check_out(const std::string& b, size_t end) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r << 1) ^ (r & 0x80000000u ? 0x04c11db7u : 0);
            t[i] = r;
        }
        return t;
    }();
    for (size_t o = 0; o < end;) {
        const size_t segments = static_cast<unsigned char>(b[o + 26]);
        size_t page = 27 + segments;
        for (size_t i = 0; i < segments; ++i) page += static_cast<unsigned char>(b[o + 27 + i]);
        uint32_t crc = 0;
        for (size_t i = 0; i < page; ++i) {
            const unsigned char c = i >= 22 && i < 26 ? 0 : static_cast<unsigned char>(b[o + i]);
            crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xff];
        }
        if (crc != le32(b, o + 22)) return false;
        o += page;
    }
    return true;
}

bool vorbis_header(const std::string& p, char type) {
    return p.size() >= 7 && p[0] == type && p.compare(1, 6, "vorbis") == 0;
}

}  // namespace

bool ogg_vorbis_playable(const std::string& b) {
    if (!ogg_whole(b)) return false;
    size_t headers_end = 0;
    const auto p = first_packets(b, 3, headers_end);
    if (p.size() < 3 || !pages_check_out(b, headers_end)) return false;
    // Identification: version, channels, rate, two bitrates, block sizes, framing bit.
    const std::string& id = p[0];
    if (!vorbis_header(id, '\x01') || id.size() != 30 || le32(id, 7) != 0 || id[11] == 0 ||
        le32(id, 12) == 0 || !(id[29] & 1))
        return false;
    const unsigned small = static_cast<unsigned char>(id[28]) & 0x0f;
    const unsigned large = static_cast<unsigned char>(id[28]) >> 4;
    if (small < 6 || large > 13 || small > large) return false;
    // Comment: the vendor string's length fits the packet.
    const std::string& comment = p[1];
    if (!vorbis_header(comment, '\x03') || comment.size() < 11 || le32(comment, 7) > comment.size() - 11)
        return false;
    // Setup: a codebook count, then the first codebook's sync pattern.
    const std::string& setup = p[2];
    return vorbis_header(setup, '\x05') && setup.size() >= 11 && setup.compare(8, 3, "BCV") == 0;
}

std::optional<std::string> read_playable_ogg(const std::string& abs_path) {
    auto bytes = read_regular_file(abs_path, static_cast<size_t>(kFileCap));
    if (!bytes || !ogg_vorbis_playable(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace db
