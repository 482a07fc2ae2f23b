// The push service on a desktop. It reports one registration with a local token kept in
// "push_token.dat" (once the system has a network), and turns each line of "push_inbox.json", a file the desktop user drops
// into the storage folder, into a remote message (the file is then removed).
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace db {

class SdlPush : public Push {
public:
    static constexpr const char* kTokenFile = "push_token.dat";
    static constexpr const char* kInboxFile = "push_inbox.json";
    static constexpr long long kPollUs = 1'000'000;
    // An inbox is read up to this size (the rest is dropped with the file), and its
    // messages are handed on a few a frame, so no inbox can stall the app.
    static constexpr size_t kInboxMax = 64 * 1024;
    static constexpr size_t kPerPoll = 4;

    // now_us: the clock the inbox is polled by (about once a second).
    SdlPush(Storage* storage, std::function<long long()> now_us, System* sys = nullptr);

    void poll(std::vector<PushReport>& out) override;
    // When (on the clock it was given) a poll next looks at the inbox.
    long long next_look_us() const { return next_check_; }

private:
    std::string token();

    Storage* storage_;
    std::function<long long()> now_us_;
    System* sys_;
    bool registered_ = false;
    long long next_check_ = 0;
    std::deque<std::string> queued_;  // messages read, not yet handed on
};

}  // namespace db
