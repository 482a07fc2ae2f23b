/*
 * Creates a new, empty, randomly named folder under the system's temporary directory and returns
 * its UTF-8 path, or an empty string on failure.
 */
#include "platform/temp_dir.h"

#include "platform/file_path.h"

#include <filesystem>
#include <random>
#include <system_error>

#if !defined(_WIN32)
#include <stdlib.h>
#endif

namespace db {

std::string make_temp_dir(const std::string& prefix) {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return "";
#if defined(_WIN32)
    // No mkdtemp here: a random name, made only if it is not there yet.
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 12; ++i) name += hex[rd() % 16];
        auto dir = base / name;
        // An existing folder gives false without an error, so the loop goes on to another random
        // name.
        if (std::filesystem::create_directory(dir, ec) && !ec) return utf8_path(dir);
        if (ec && ec != std::errc::file_exists) return "";
    }
    return "";
#else
    // mkdtemp fills in the six X's inside tmpl itself, so afterwards tmpl holds the real path.
    std::string tmpl = utf8_path(base / (prefix + "XXXXXX"));
    return mkdtemp(tmpl.data()) ? tmpl : "";
#endif
}

}  // namespace db
