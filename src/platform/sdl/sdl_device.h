// Device services on a desktop: no package name or device identifier (those are Android's),
// the locale and time zone from the environment, and no other package installed.
#pragma once

#include "platform/platform.h"

namespace db {

class SdlDevice : public Device {
public:
    std::string get_name() override { return ""; }
    std::string get_id() override { return ""; }
    std::string get_loc() override;
    std::string get_tz() override;
    int pack_installed(const std::string&) override { return 0; }

    // "en_US.UTF-8" -> "en_US"; "" for "C", "POSIX" and nonsense.
    static std::string locale_from(const std::string& env);
    // A zone name is letters, digits and "/_+-" only.
    static bool plausible_zone(const std::string& z);
};

}  // namespace db
