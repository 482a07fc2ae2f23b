// Device services in a browser: the locale as the desktop reads it (emscripten sets LANG from
// the browser's language) and the time zone the browser reports.
#pragma once

#include "platform/sdl/sdl_device.h"

namespace db {

class WebDevice : public SdlDevice {
public:
    std::string get_tz() override;
};

}  // namespace db
