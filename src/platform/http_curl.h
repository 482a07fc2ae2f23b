// The real HTTP client: libcurl's multi interface on its socket API, driven from poll()
// once a frame on the app thread. No threads of its own. libcurl is loaded at the first
// request; without it every request fails at the next poll. The rules of an answer (caps,
// deadlines, when a file takes its name, the transfers in flight) are transfer_rules'.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/queued_http.h"
#include "platform/transfer_rules.h"

namespace db {

struct CurlOptions {
    long connect_timeout_ms = 5000;
    // A transfer slower than low_speed_bytes per second for low_speed_secs fails, so a
    // stalled server ends in a failure before the overall deadline.
    long low_speed_bytes = 1;
    long low_speed_secs = 10;
    // Overall deadlines from the transfer's start; 0 takes the rules' own.
    long text_deadline_ms = 0;
    long file_deadline_ms = 0;
    int max_in_flight = kMaxInFlight;
    // Refuse to connect anywhere but 127.0.0.0/8 and ::1 (development and tests).
    bool loopback_only = true;
    // The certificate authorities that HTTPS servers are checked against instead of the
    // system's (a PEM file: a test host's own authority); "" for the system's.
    std::string ca_file;
};

struct CurlTransfer : HttpTransfer {
    using HttpTransfer::HttpTransfer;
    void* easy = nullptr;   // curl's easy handle (a CURL*) while curl has it
    long long length = -1;  // Content-Length of the current response
    bool loopback_only = true;
    char error[256] = {};   // curl's message of a failure (CURL_ERROR_SIZE)
};

class CurlHttp : public QueuedHttp<CurlTransfer> {
public:
    explicit CurlHttp(Storage& storage, CurlOptions options = {});
    ~CurlHttp() override;

    void poll(std::vector<HttpEvent>& out) override;
    // Runs the transfers for up to ms, returning early on news; false when none runs.
    bool wait(int ms) override;

private:
    using Clock = std::chrono::steady_clock;
    void queued() override;
    void begin(CurlTransfer& t) override;
    void stop(CurlTransfer& t) override;
    void drive(int ms);
    void collect();
    bool ready();
    struct Hooks;  // curl's socket and timer callbacks

    CurlOptions options_;
    void* multi_ = nullptr;
    std::map<long long, int> sockets_;  // socket -> the events curl waits for (CURL_POLL_*)
    bool timer_on_ = false;
    Clock::time_point timer_at_{};
};

}  // namespace db
