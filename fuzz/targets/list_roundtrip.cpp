// The list serialiser: any list of texts written and read again is the same list, and
// whatever a stored list file holds reads as a list that survives the same round.
#include "core/util.h"
#include "harness.h"

namespace {
// Texts made of whole code points (every one, control characters, quotes and NUL too),
// as the lists carry them.
std::vector<std::string> texts_of(const uint8_t* d, size_t n) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i + 2 < n; i += 3) {
        uint32_t c = (uint32_t{d[i]} << 16 | uint32_t{d[i + 1]} << 8 | d[i + 2]);
        if (c == 0xffffff) {  // the next text
            out.emplace_back();
            continue;
        }
        // Mostly short code points, so plain ASCII names come up often.
        c = (d[i] & 0x80) ? c % 0x110000 : c % 0x80;
        if (c >= 0xd800 && c <= 0xdfff) c -= 0x800;
        std::string& s = out.back();
        if (c < 0x80) {
            s += static_cast<char>(c);
        } else if (c < 0x800) {
            s += static_cast<char>(0xc0 | c >> 6);
            s += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            s += static_cast<char>(0xe0 | c >> 12);
            s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            s += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            s += static_cast<char>(0xf0 | c >> 18);
            s += static_cast<char>(0x80 | (c >> 12 & 0x3f));
            s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
            s += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}
}  // namespace

DB_FUZZ_TARGET(list_roundtrip) {
    const auto items = texts_of(data, size);
    const std::string line = db::list_write(items);
    if (line.find_first_of("\r\n") != std::string::npos) dbf::fault("a list on more than one line");
    if (db::list_read(line) != items) dbf::fault("a list read back differently: " + line);
    const auto stored = db::list_read(dbf::text(data, size));
    if (db::list_read(db::list_write(stored)) != stored) dbf::fault("a stored list changed");
}
