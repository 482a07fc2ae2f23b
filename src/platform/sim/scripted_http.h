// HTTP answered from a table instead of a server: for tests that need exact answers.
#pragma once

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
    int get_text(const std::string& url) override { return start(url, ""); }
    int get_file(const std::string& url, const std::string& dest) override { return start(url, dest); }
    void poll(std::vector<HttpEvent>& out) override;
    std::vector<std::string> requested;  // every address asked for, in order

private:
    int start(const std::string& url, const std::string& dest);
    struct Pending {
        int handle;
        std::string url, dest;
    };
    Storage& st_;
    std::vector<Answer> answers_;
    std::vector<Pending> pending_;
    int next_ = 1;
};

}  // namespace db
