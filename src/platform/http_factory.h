// The real HTTP client, for the sim runner and the window app.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace db {
// nullptr when this build has no HTTP client. ca_file: the authorities trusted instead of
// the system's ("" for the system's).
std::unique_ptr<Http> make_http_client(Storage& storage, const std::string& ca_file = "");
}  // namespace db
