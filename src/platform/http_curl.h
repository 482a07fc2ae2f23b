// The real HTTP client: libcurl's multi interface on its socket API, driven from poll()
// once a frame on the app thread. No threads of its own. libcurl is loaded at the first
// request; without it every request fails at the next poll. The rules of an answer (caps,
// deadlines, when a file takes its name, the transfers in flight) are transfer_rules'.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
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

class CurlHttp : public Http {
public:
    explicit CurlHttp(Storage& storage, CurlOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    int get_text(const std::string& url) override;
    int get_file(const std::string& url, const std::string& dest) override;
    void cancel(int handle) override;
    void poll(std::vector<HttpEvent>& out) override;
    bool busy() const override { return !transfers_.empty() || !pending_.empty(); }
    // Runs the transfers for up to ms, returning early on news; false when none runs.
    bool wait(int ms) override;

    // Requests not yet ended: running and waiting.
    int in_flight() const { return static_cast<int>(transfers_.size()); }
    int running() const { return queue_.running(); }

    struct Transfer;

private:
    using Clock = std::chrono::steady_clock;
    int start(const std::string& url, const std::string* dest);
    void admit();
    void drive(int ms);
    void collect();
    bool ready();
    void begin(Transfer& t);
    void finish(Transfer& t, int curl_code, std::vector<HttpEvent>& out);
    void end(int handle);
    void fail_later(int handle, const std::string& url);
    struct Hooks;  // curl's socket and timer callbacks

    Storage& storage_;
    CurlOptions options_;
    void* multi_ = nullptr;
    int next_handle_ = 1;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
    TransferQueue queue_;
    std::map<long long, int> sockets_;  // socket -> the events curl waits for (CURL_POLL_*)
    bool timer_on_ = false;
    Clock::time_point timer_at_{};
    std::vector<HttpEvent> pending_;  // due at the next poll
};

}  // namespace db
