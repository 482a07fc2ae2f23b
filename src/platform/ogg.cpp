/*
 * Walks a byte string page by page, using the lengths in each page's header to find the next, and
 * accepts it only if the walk lands exactly on the end.
 */
#include "platform/ogg.h"

#include <cstdint>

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

}  // namespace db
