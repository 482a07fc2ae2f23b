// The HTTP client in a browser: emscripten_fetch (XMLHttpRequest underneath), with the
// notifications and the rules of every client (platform/transfer_rules.h): caps, deadlines,
// a file under its final name only when it came whole with a 200, at most 16 transfers
// in flight. The browser calls back between frames; the notifications wait for poll(), so
// they only ever come from the frame loop.
#pragma once

#include <string>
#include <vector>

#include "platform/queued_http.h"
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

struct FetchTransfer : HttpTransfer {
    using HttpTransfer::HttpTransfer;
    emscripten_fetch_t* fetch = nullptr;  // while the browser works on it
    long long length = -1;  // the announced length, as the notifications tell it
    bool headed = false;
    double last_activity = 0;
    bool done = false;  // the browser has finished with it, or it was refused
    bool took = false;  // ... and the whole answer was taken (Answer::ended still decides)
};

class FetchHttp : public QueuedHttp<FetchTransfer> {
public:
    explicit FetchHttp(Storage& storage, FetchOptions options = {});
    ~FetchHttp() override;

    void poll(std::vector<HttpEvent>& out) override;

private:
    bool allowed(const std::string& url) override;
    void begin(FetchTransfer& t) override;
    void stop(FetchTransfer& t) override;

    FetchOptions options_;
};

// Whether a URL's host is this machine (127.x.x.x, localhost, [::1]), by the browser's own
// URL parser.
bool loopback_host(const std::string& url);

}  // namespace db
