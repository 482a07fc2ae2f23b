// UTF-8 to and from the UTF-16 of the Windows calls.
#pragma once

#include <string>

namespace db {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace db
