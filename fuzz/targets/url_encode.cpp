// The percent-encoder: only unreserved characters and %XX come out, and decoding gives
// the value back.
#include "harness.h"
#include "platform/url.h"

DB_FUZZ_TARGET(url_encode) {
    const std::string v = dbf::text(data, size);
    const std::string e = db::url_encode(v);
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;  // lower case is not what we send
    };
    std::string back;
    for (size_t i = 0; i < e.size(); ++i) {
        const char c = e[i];
        if (c == '%') {
            if (i + 2 >= e.size()) dbf::fault("a cut escape in " + e);
            const int hi = hex(e[i + 1]), lo = hex(e[i + 2]);
            if (hi < 0 || lo < 0) dbf::fault("a bad escape in " + e);
            back += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == '-' || c == '.' || c == '_' || c == '~') {
            back += c;
        } else {
            dbf::fault("a reserved character left in " + e);
        }
    }
    if (back != v) dbf::fault("decoding does not give the value back");
}
