// The whole platform on SDL: window and renderer, mixer, microphone, touch and keys, the
// storage folder, the HTTP client, and the desktop's stand-ins for the phone services.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace db {

struct SdlPlatformOptions {
    std::string storage;      // "" = the system's folder for the app's data
    bool fullscreen = false;  // always on a phone
    bool debug = false;
    bool network = true;
    std::string ca_file;  // HTTPS authorities instead of the system's ("" the system's)
};

// nullptr when the app cannot run here (no window, no assets); error says why.
std::unique_ptr<Platform> make_sdl_platform(const SdlPlatformOptions& options, std::string& error);

}  // namespace db
