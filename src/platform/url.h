// Query values put into request addresses.
#pragma once

#include <string>

namespace db {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~.
std::string url_encode(const std::string& value);

}  // namespace db
