/*
 * Finds the user's locale and time zone by trying sources in order until one gives a usable value.
 * Each candidate passes a character and length check or the search moves on, and fixed defaults
 * end it, so callers never get an empty string.
 */
#include "platform/sdl/sdl_device.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <filesystem>

#include <SDL.h>

#if defined(_WIN32)
#include "platform/win/win_device.h"
#endif

namespace db {

std::string SdlDevice::locale_from(const std::string& env) {
    // Cutting the suffix first lets "C.UTF-8" be rejected as "C" too.
    std::string s = env.substr(0, env.find_first_of(".@"));
    if (s == "C" || s == "POSIX" || s.size() < 2 || s.size() > 16) return "";
    for (char c : s)
        if (!(std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return "";
    return s;
}

std::string SdlDevice::get_loc() {
#if defined(_WIN32)
    if (auto l = locale_from(win_user_locale()); !l.empty()) return l;
#else
    // An unusable value doesn't end the search: LC_ALL=C with LANG=de_DE.UTF-8 gives "de_DE".
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v)
            if (auto l = locale_from(v); !l.empty()) return l;
#endif
    if (SDL_Locale* loc = SDL_GetPreferredLocales()) {
        std::string l;
        if (loc[0].language) {
            l = loc[0].language;
            if (loc[0].country) l += std::string("_") + loc[0].country;
        }
        // The strings belong to this block, so they are copied before it is freed.
        SDL_free(loc);
        if (!l.empty()) return l;
    }
    return "en_US";
}

bool SdlDevice::plausible_zone(const std::string& z) {
    if (z.empty() || z.size() > 64 || z.find("..") != std::string::npos) return false;
    for (char c : z)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '+' ||
              c == '-'))
            return false;
    return true;
}

std::string SdlDevice::get_tz() {
#if defined(_WIN32)
    auto zone = win_time_zone();
    return zone.empty() ? "UTC" : zone;
#else
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // A leading colon is allowed in TZ: ":Europe/Paris" gives "Europe/Paris".
        std::string z = tz[0] == ':' ? tz + 1 : tz;
        if (plausible_zone(z)) return z;
    }
    std::ifstream in("/etc/timezone");
    std::string z;
    if (in && std::getline(in, z) && plausible_zone(z)) return z;
    // /etc/localtime links into the zone database on most systems.
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    if (auto at = target.find("zoneinfo/"); !ec && at != std::string::npos) {
        // 9 is the length of "zoneinfo/", leaving "Europe/Paris" from
        // "/usr/share/zoneinfo/Europe/Paris".
        z = target.substr(at + 9);
        if (plausible_zone(z)) return z;
    }
    return "UTC";
#endif
}

}  // namespace db
