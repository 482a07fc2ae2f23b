/*
 * Queues requests and answers them from a table at the next poll(). start() only notes the request
 * and gives out a handle; poll() finds the first matching row, runs its body through the transfer
 * rules and reports events. Held requests stay queued from poll to poll.
 */
#include "platform/sim/scripted_http.h"

#include <algorithm>

#include "platform/transfer_rules.h"

namespace db {

void ScriptedHttp::answer(const std::string& match, std::string body, int http_code, int status) {
    // Replaced in place, so the row keeps its rank in the search, where the first match wins.
    for (auto& a : answers_)
        if (a.match == match) {
            a = Answer{match, status, std::move(body), http_code};
            return;
        }
    answers_.push_back(Answer{match, status, std::move(body), http_code});
}

int ScriptedHttp::start(const std::string& url, const std::string& dest) {
    requested.push_back(url);
    pending_.push_back(Pending{next_, url, dest});
    return next_++;
}

// The request leaves the queue, so no event reports it.
void ScriptedHttp::cancel(int handle) {
    std::erase_if(pending_, [&](const Pending& p) { return p.handle == handle; });
}

bool ScriptedHttp::is_held(const std::string& url) const {
    for (auto& m : held_)
        if (url.find(m) != std::string::npos) return true;
    return false;
}

void ScriptedHttp::poll(std::vector<HttpEvent>& out) {
    // The queue is emptied first; held requests are then put back in their old order.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& p : pending) {
        if (is_held(p.url)) {
            pending_.push_back(p);
            continue;
        }
        const Answer* a = nullptr;
        for (auto& x : answers_)
            if (p.url.find(x.match) != std::string::npos) {
                a = &x;
                break;
            }
        HttpEvent e;
        e.handle = p.handle;
        e.url = p.url;
        e.status = -1;  // nothing answers there: a refused connection
        // A row with a negative status, as fail() makes, skips the transfer and keeps -1.
        if (a && a->status >= 0) {
            const long long len = static_cast<long long>(a->body.size());
            // The db:: is needed: inside this class plain Answer means the table's row.
            db::Answer ans(st_, p.dest.empty() ? nullptr : &p.dest);
            bool ok = ans.open() && ans.head(a->http_code, len);
            // A file gets an event with status 1 and its length before the final one.
            if (ok && ans.is_file()) out.push_back(HttpEvent{p.handle, 1, p.dest, p.url, a->http_code, len});
            // The first step that fails skips the rest, and the event keeps status -1.
            ok = ok && ans.body(a->body.data(), a->body.size()) && ans.finish();
            e.http_code = ans.http_code();
            if (ok) {
                e.status = 0;
                e.http_code = a->http_code;
                e.length = ans.is_file() ? len : -1;
                e.result = ans.is_file() ? p.dest : ans.take_text();
            }
        }
        out.push_back(e);
    }
}

}  // namespace db
