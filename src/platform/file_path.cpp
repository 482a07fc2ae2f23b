/*
 * Converts paths between UTF-8 and the system's own form and opens files by them, through wide
 * calls on Windows and with the bytes unchanged elsewhere.
 */
#include "platform/file_path.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/win/win_text.h"
#endif

namespace db {

#if defined(_WIN32)
std::filesystem::path fs_path(const std::string& utf8) { return std::filesystem::path(widen(utf8)); }

std::string utf8_path(const std::filesystem::path& p) { return narrow(p.native()); }

std::FILE* open_file(const std::string& utf8, const char* mode) {
    // The mode is widened too, since _wfopen takes both as wide text; a failed open gives null.
    return _wfopen(widen(utf8).c_str(), widen(mode).c_str());
}
#else
std::filesystem::path fs_path(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string utf8_path(const std::filesystem::path& p) { return p.native(); }

std::FILE* open_file(const std::string& utf8, const char* mode) {
    return std::fopen(utf8.c_str(), mode);
}
#endif

}  // namespace db
