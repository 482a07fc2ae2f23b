// A fresh folder in the system's place for temporary files, for the runner's storage and
// the tests.
#pragma once

#include <string>

namespace db {

// A new empty folder whose name starts with prefix; "" when none could be made.
std::string make_temp_dir(const std::string& prefix);

}  // namespace db
