// The runner's answers at frames that depend only on the script and the answers: each
// request is due a fixed number of frames after the frame it was made in, and the poll of
// a frame waits, driving the real client, until every request due by then has its final
// notification. So a script against the same server gives the same trace on any machine,
// however fast it plays frames; how long an answer takes, and whether a deadline, a drip or
// a stall fails it, is still the real client's on the real clock.
//
// What the app can see of a download besides its notifications, the file taking its name,
// waits for the same frame: the client's renames of finished downloads are held back and
// made when the final notification is given.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace db {

class SimSystem;

class FixedDeliveryHttp : public Http {
public:
    // A tenth of a second, about what a nearby server takes.
    static constexpr int kAnswerFrames = 6;
    using MakeClient = std::function<std::unique_ptr<Http>(Storage&)>;

    // The client is made on a storage that holds back its renames of finished downloads.
    FixedDeliveryHttp(SimSystem& sys, Storage& storage, const MakeClient& make_client);
    ~FixedDeliveryHttp() override;
    int get_text(const std::string& url) override;
    int get_file(const std::string& url, const std::string& dest) override;
    void cancel(int handle) override;
    // Gives the notifications of the requests due by this frame, each request's in the
    // order they came (a file's progress report before its final one), requests in the
    // order they were made.
    void poll(std::vector<HttpEvent>& out) override;
    bool busy() const override { return !open_.empty(); }

    class HeldRenames;

private:
    struct Request {
        int due = 0;
        bool ended = false;
        std::string dest;  // "" for a text
        std::string temp;  // a finished download, until it takes its name
        std::vector<HttpEvent> events;
    };
    void gather();
    int made(int handle, const std::string& dest);
    void give_up(Request& r);

    SimSystem& sys_;
    std::unique_ptr<HeldRenames> storage_;
    std::unique_ptr<Http> inner_;
    std::map<int, Request> open_;  // by handle: the order requests were made in
};

}  // namespace db
