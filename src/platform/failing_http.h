// The HTTP client of a backend that has none: every request gets its handle and fails at
// the next poll with the usual failure notification, as a refused connection would.
#pragma once

#include <vector>

#include "platform/platform.h"

namespace db {

class FailingHttp : public Http {
public:
    int get_text(const std::string& url) override { return fail(url); }
    int get_file(const std::string& url, const std::string&) override { return fail(url); }
    void cancel(int handle) override {
        std::erase_if(due_, [&](const HttpEvent& e) { return e.handle == handle; });
    }
    void poll(std::vector<HttpEvent>& out) override {
        for (auto& e : due_) out.push_back(std::move(e));
        due_.clear();
    }
    bool busy() const override { return !due_.empty(); }

private:
    int fail(const std::string& url) {
        due_.push_back(HttpEvent{next_, -1, "", url, -1, -1});
        return next_++;
    }
    std::vector<HttpEvent> due_;
    int next_ = 1;
};

}  // namespace db
