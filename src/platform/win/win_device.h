// Device services from the Windows API: the user's locale and the system's time zone.
#pragma once

#include <string>

namespace db {

// "en_US" from the user's default locale ("en-US"); "" when Windows gives none.
std::string win_user_locale();
// The zone's Windows name ("W. Europe Standard Time"); "" when Windows gives none.
std::string win_time_zone();
// Whether a Windows zone name is of the form Windows gives (letters, digits, spaces and
// ".()+-_", at most 128 characters).
bool win_plausible_zone(const std::string& z);

}  // namespace db
