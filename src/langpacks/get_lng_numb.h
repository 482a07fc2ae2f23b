// The flag frame of a language code in spr_flags.
#pragma once

#include <string>

namespace db {
// Frame of the code's flag; a code not in the table gives 0.
int get_lng_numb(const std::string& code);
}  // namespace db
