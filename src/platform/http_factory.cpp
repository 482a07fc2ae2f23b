#include "platform/http_factory.h"

#include <string>

#include "config.h"
#include "platform/http_curl.h"

namespace db {

namespace {
bool loopback_url(const std::string& url) {
    for (const char* p : {"http://127.", "http://localhost:", "http://localhost/", "http://[::1]"})
        if (url.rfind(p, 0) == 0) return true;
    return false;
}
}  // namespace

std::unique_ptr<Http> make_http_client(Storage& storage) {
    CurlOptions o;
    // While the build's servers are the local stand-ins, nothing else is ever contacted,
    // whatever a server's answer names; a build for the maker's hosts lifts the guard.
    o.loopback_only = loopback_url(DIALBEE_CFG_VOICE_SERVER) && loopback_url(DIALBEE_CFG_ADS_SERVER);
    return std::make_unique<CurlHttp>(storage, o);
}

}  // namespace db
