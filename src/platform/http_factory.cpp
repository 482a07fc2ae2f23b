/*
 * Builds the libcurl client behind the Http interface, with local_build_servers() deciding whether
 * it is held to loopback addresses.
 */
#include "platform/http_factory.h"

#include "platform/build_servers.h"
#include "platform/http_curl.h"

namespace db {

std::unique_ptr<Http> make_http_client(Storage& storage, const std::string& ca_file) {
    CurlOptions o;
    o.loopback_only = local_build_servers();
    o.ca_file = ca_file;
    return std::make_unique<CurlHttp>(storage, o);
}

}  // namespace db
