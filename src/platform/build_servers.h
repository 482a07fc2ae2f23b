// Whether the build's own servers are the local stand-ins (a development build). While they
// are, the HTTP clients contact nothing but this machine, whatever a server's answer names;
// a build for the maker's hosts lifts that guard.
#pragma once

#include <string>

#include "config.h"

namespace db {

inline bool loopback_prefix(const std::string& url) {
    for (const char* p : {"http://127.", "http://localhost:", "http://localhost/", "http://[::1]"})
        if (url.rfind(p, 0) == 0) return true;
    return false;
}

inline bool local_build_servers() {
    return loopback_prefix(DIALBEE_CFG_VOICE_SERVER) && loopback_prefix(DIALBEE_CFG_ADS_SERVER);
}

}  // namespace db
