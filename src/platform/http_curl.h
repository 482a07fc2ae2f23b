// The real HTTP client: libcurl's multi interface, driven from poll() once a frame on
// the app thread. No threads of its own. libcurl is loaded at the first request; without
// it every request fails at the next poll.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace db {

struct CurlOptions {
    long connect_timeout_ms = 5000;
    // A transfer slower than low_speed_bytes per second for low_speed_secs fails, so a
    // stalled server ends in a failure instead of a hang.
    long low_speed_bytes = 1;
    long low_speed_secs = 10;
    // Refuse to connect anywhere but 127.0.0.0/8 and ::1 (development and tests).
    bool loopback_only = true;
};

class CurlHttp : public Http {
public:
    explicit CurlHttp(Storage& storage, CurlOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    int get_text(const std::string& url) override;
    // Written to a temporary name beside dest and renamed to dest when the transfer
    // completes, whatever its HTTP code; a transport failure removes it.
    int get_file(const std::string& url, const std::string& dest) override;
    void poll(std::vector<HttpEvent>& out) override;

    int in_flight() const { return static_cast<int>(transfers_.size()); }

    struct Transfer;

private:
    int start(const std::string& url, const std::string* dest);
    bool begin(Transfer& t);  // hands a request to curl; false when it cannot start
    void finish(Transfer& t, int curl_code, std::vector<HttpEvent>& out);

    Storage& storage_;
    CurlOptions options_;
    void* multi_ = nullptr;
    int next_handle_ = 1;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
    std::vector<HttpEvent> pending_;  // due at the next poll
};

}  // namespace db
