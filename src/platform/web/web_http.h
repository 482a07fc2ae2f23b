// The HTTP client in a browser: emscripten_fetch (XMLHttpRequest underneath), with the
// notifications and the rules of every client (platform/transfer_rules.h): caps, deadlines,
// a file under its final name only when it came whole with a 200, at most 16 transfers
// in flight. The browser calls back between frames; the notifications wait for poll(), so
// they only ever come from the frame loop.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/transfer_rules.h"

struct emscripten_fetch_t;

namespace db {

struct FetchOptions {
    // A transfer that receives nothing for this long fails, so a stalled server ends in a
    // failure before the overall deadline.
    double idle_ms = 10000;
    int max_in_flight = kMaxInFlight;
    // Refuse every address but 127.0.0.0/8, localhost and [::1] (development and tests).
    bool loopback_only = true;
};

class FetchHttp : public Http {
public:
    explicit FetchHttp(Storage& storage, FetchOptions options = {});
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    int get_text(const std::string& url) override;
    int get_file(const std::string& url, const std::string& dest) override;
    void cancel(int handle) override;
    void poll(std::vector<HttpEvent>& out) override;
    bool busy() const override { return !transfers_.empty() || !pending_.empty(); }
    // Requests not yet ended: running and waiting.
    int in_flight() const { return static_cast<int>(transfers_.size()); }
    int running() const { return queue_.running(); }

    struct Transfer;

private:
    int start(const std::string& url, const std::string* dest);
    void begin(Transfer& t);
    void finish(Transfer& t, std::vector<HttpEvent>& out);
    void end(int handle);  // gone from the client: its request, its temporary, its turn
    void fail_later(int handle, const std::string& url);

    Storage& storage_;
    FetchOptions options_;
    TransferQueue queue_;
    int next_handle_ = 1;
    std::map<int, std::unique_ptr<Transfer>> transfers_;
    std::vector<HttpEvent> pending_;  // due at the next poll
};

// Whether a URL's host is this machine (127.x.x.x, localhost, [::1]), by the browser's own
// URL parser.
bool loopback_host(const std::string& url);

}  // namespace db
