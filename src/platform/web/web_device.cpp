/*
 * Reads the browser's time zone through Intl, and gives UTC when plausible_zone refuses it.
 */
#include "platform/web/web_device.h"

#include <cstdlib>

#include <emscripten.h>

namespace db {

namespace {
EM_JS(char*, web_time_zone, (), {
    var z = "";
    try { z = Intl.DateTimeFormat().resolvedOptions().timeZone || ""; } catch (e) {}
    return stringToNewUTF8(z);
});
}  // namespace

std::string WebDevice::get_tz() {
    char* z = web_time_zone();
    std::string zone = z ? z : "";
    // stringToNewUTF8 allocates with malloc, so the caller frees.
    std::free(z);
    return plausible_zone(zone) ? zone : "UTC";
}

}  // namespace db
