#include "platform/sdl/sdl_push.h"

#include <random>
#include <sstream>

namespace db {

SdlPush::SdlPush(Storage* storage, std::function<long long()> now_us, System* sys)
    : storage_(storage), now_us_(std::move(now_us)), sys_(sys) {}

namespace {
constexpr size_t kTokenSize = 8 + 32;  // "desktop-" and 32 hex digits
bool made_here(const std::string& t) {
    return t.size() == kTokenSize && t.rfind("desktop-", 0) == 0 &&
           t.find_first_not_of("0123456789abcdef", 8) == std::string::npos;
}
}  // namespace

std::string SdlPush::token() {
    // A damaged file (anything but a token made here) counts as none: its bytes would go
    // to the server as this device's registration, however long they are.
    if (auto t = storage_->read_line(kTokenFile, kTokenSize + 2); t && made_here(*t)) return *t;
    // Made once per storage folder and kept, like a real service's token.
    std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    std::string t = "desktop-";
    for (int i = 0; i < 32; ++i) t += hex[rd() % 16];
    storage_->write(kTokenFile, t);
    return t;
}

void SdlPush::poll(std::vector<PushReport>& out) {
    if (!storage_) return;
    // A real service hands out its token only once it reaches its server; nothing is sent
    // while the device is offline.
    if (!registered_ && (!sys_ || sys_->network())) {
        registered_ = true;
        PushReport r;
        r.kind = "register";
        r.token = token();
        out.push_back(r);
    }
    long long now = now_us_ ? now_us_() : 0;
    if (now >= next_check_) {
        next_check_ = now + kPollUs;
        if (auto text = storage_->read_all(kInboxFile, kInboxMax)) {
            storage_->remove(kInboxFile);
            std::istringstream lines(*text);
            std::string line;
            while (std::getline(lines, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.find_first_not_of(" \t") == std::string::npos) continue;
                queued_.push_back(line);
            }
            if (sys_) sys_->log("push: inbox read");
        }
    }
    for (size_t n = 0; n < kPerPoll && !queued_.empty(); ++n) {
        PushReport r;
        r.kind = "remote";
        r.data = std::move(queued_.front());
        queued_.pop_front();
        out.push_back(std::move(r));
    }
}

}  // namespace db
