#include "platform/win/win_device.h"

#include <windows.h>

#include "platform/win/win_text.h"

namespace db {

std::string win_user_locale() {
    wchar_t buf[LOCALE_NAME_MAX_LENGTH] = {};
    if (GetUserDefaultLocaleName(buf, LOCALE_NAME_MAX_LENGTH) <= 0) return "";
    std::string s = narrow(buf);
    // The same form as on the other desktops.
    for (auto& c : s)
        if (c == '-') c = '_';
    return s;
}

bool win_plausible_zone(const std::string& z) {
    if (z.empty() || z.size() > 128) return false;
    for (unsigned char c : z) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == ' ' || c == '.' || c == '(' || c == ')' || c == '+' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string win_time_zone() {
    DYNAMIC_TIME_ZONE_INFORMATION tz{};
    if (GetDynamicTimeZoneInformation(&tz) == TIME_ZONE_ID_INVALID) return "";
    // The key name is the zone's fixed name; the standard name is translated on some systems.
    std::string z = narrow(tz.TimeZoneKeyName);
    if (!win_plausible_zone(z)) z = narrow(tz.StandardName);
    return win_plausible_zone(z) ? z : "";
}

}  // namespace db
