#include "platform/sim/scripted_http.h"

namespace db {

void ScriptedHttp::answer(const std::string& match, std::string body, int http_code, int status) {
    for (auto& a : answers_)
        if (a.match == match) {
            a = Answer{match, status, std::move(body), http_code};
            return;
        }
    answers_.push_back(Answer{match, status, std::move(body), http_code});
}

void ScriptedHttp::answer_first(const std::string& match, std::string body, int http_code,
                                int status) {
    std::erase_if(answers_, [&](const Answer& a) { return a.match == match; });
    answers_.insert(answers_.begin(), Answer{match, status, std::move(body), http_code});
}

int ScriptedHttp::start(const std::string& url, const std::string& dest) {
    requested.push_back(url);
    pending_.push_back(Pending{next_, url, dest});
    return next_++;
}

void ScriptedHttp::poll(std::vector<HttpEvent>& out) {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        const Answer* a = nullptr;
        for (auto& x : answers_)
            if (p.url.find(x.match) != std::string::npos) {
                a = &x;
                break;
            }
        HttpEvent e;
        e.handle = p.handle;
        e.url = p.url;
        if (!a || a->status < 0) {
            e.status = -1;  // nothing answers there: a refused connection
            out.push_back(e);
            continue;
        }
        e.http_code = a->http_code;
        if (p.dest.empty()) {
            e.result = a->body;
        } else {
            out.push_back(HttpEvent{p.handle, 1, "", p.url, a->http_code,
                                    static_cast<long long>(a->body.size())});
            st_.write(p.dest, a->body);
            e.result = p.dest;
        }
        out.push_back(e);
    }
}

}  // namespace db
