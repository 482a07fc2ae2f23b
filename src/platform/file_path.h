// Paths are UTF-8 text everywhere in the app. The system's file calls take them through
// these: Windows' narrow calls read the bytes in the code page of the day, so a folder named
// "café" or "Мария" must go through the wide calls there.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace db {

// The path of a UTF-8 text, and the UTF-8 text of a path.
std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_path(const std::filesystem::path& p);

// fopen of a UTF-8 path.
std::FILE* open_file(const std::string& utf8, const char* mode);

}  // namespace db
