// HTTP answered from a table instead of a server: for tests that need exact answers.
// Files go through the same rules as the real client's (platform/transfer_rules.h).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace db {

class ScriptedHttp : public Http {
public:
    struct Answer {
        std::string match;  // the first answer whose match is part of the address is used
        int status = 0;     // 0 done, < 0 failed
        std::string body;
        int http_code = 200;
    };
    explicit ScriptedHttp(Storage& st) : st_(st) {}
    // Later answers for the same match replace earlier ones.
    void answer(const std::string& match, std::string body, int http_code = 200, int status = 0);
    void fail(const std::string& match) { answer(match, "", -1, -1); }
    // Like answer, but ahead of every earlier answer whose match the address also holds.
    void answer_first(const std::string& match, std::string body, int http_code = 200,
                      int status = 0);
    // Requests whose address contains match stay in flight until released.
    void hold(const std::string& match) { held_.insert(match); }
    void release(const std::string& match) { held_.erase(match); }
    int get_text(const std::string& url) override { return start(url, ""); }
    int get_file(const std::string& url, const std::string& dest) override { return start(url, dest); }
    void cancel(int handle) override;
    void poll(std::vector<HttpEvent>& out) override;
    bool busy() const override { return !pending_.empty(); }
    std::vector<std::string> requested;  // every address asked for, in order
    int in_flight() const { return static_cast<int>(pending_.size()); }

private:
    int start(const std::string& url, const std::string& dest);
    bool is_held(const std::string& url) const;
    struct Pending {
        int handle;
        std::string url, dest;
    };
    Storage& st_;
    std::vector<Answer> answers_;
    std::vector<Pending> pending_;
    std::set<std::string> held_;
    int next_ = 1;
};

}  // namespace db
