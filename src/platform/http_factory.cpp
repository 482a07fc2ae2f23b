#include "platform/http_factory.h"

namespace db {
// Filled in by the curl client; until then every request fails.
std::unique_ptr<Http> make_http_client(Storage&) { return nullptr; }
}  // namespace db
