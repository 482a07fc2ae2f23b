// The real HTTP client, for the sim runner and the window app.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace db {
// nullptr when this build has no HTTP client.
std::unique_ptr<Http> make_http_client(Storage& storage);
}  // namespace db
