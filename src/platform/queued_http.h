// What the real HTTP clients (libcurl's, the browser's) have in common: handles in request
// order, the requests not yet ended with their turns (TransferQueue), and the notifications
// due at the next poll. A client says how a transfer starts and how it stops; the rules of
// an answer are Answer's.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/storage.h"
#include "platform/transfer_rules.h"

namespace db {

// One request, from get_text or get_file to its end. A client's own transfer derives from it.
struct HttpTransfer {
    HttpTransfer(Storage& st, int h, std::string u, const std::string* dest)
        : handle(h), url(std::move(u)), answer(st, dest) {}
    int handle;
    std::string url;
    Answer answer;
    std::vector<HttpEvent>* pending = nullptr;  // where its progress report goes
};

template <class T>  // the client's HttpTransfer
class QueuedHttp : public Http {
public:
    int get_text(const std::string& url) override { return start(url, nullptr); }
    int get_file(const std::string& url, const std::string& dest) override {
        return start(url, &dest);
    }
    void cancel(int handle) override {
        end(handle);
        // Nothing more is told of it, not even what was already due.
        std::erase_if(pending_, [&](const HttpEvent& e) { return e.handle == handle; });
    }
    bool busy() const override { return !transfers_.empty() || !pending_.empty(); }
    QueuedHttp(const QueuedHttp&) = delete;
    QueuedHttp& operator=(const QueuedHttp&) = delete;

    // Requests not yet ended: running and waiting.
    int in_flight() const { return static_cast<int>(transfers_.size()); }
    int running() const { return queue_.running(); }

protected:
    QueuedHttp(Storage& storage, int max_in_flight) : storage_(storage), queue_(max_in_flight) {
        clear_stale_downloads(storage_);
    }

    // Whether the client takes a request for url at all; one it refuses fails at the next poll.
    virtual bool allowed(const std::string& url) { return true; }
    // A request joined the queue.
    virtual void queued() {}
    // Its turn has come. One that cannot start calls fail_later and end.
    virtual void begin(T& t) = 0;
    // Whatever the client still runs for it stops, and it is told of nothing more.
    virtual void stop(T& t) = 0;

    // The requests whose turn has come begin, in request order.
    void admit() {
        for (int h : queue_.admit()) {
            auto it = transfers_.find(h);
            if (it != transfers_.end()) begin(*it->second);
        }
    }
    // The request is gone from the client: what runs for it, its temporary, its turn.
    void end(int handle) {
        auto it = transfers_.find(handle);
        if (it == transfers_.end()) return;
        stop(*it->second);
        it->second->answer.drop();
        queue_.ended(handle);
        transfers_.erase(it);
    }
    void fail_later(int handle, const std::string& url) {
        pending_.push_back(failed_event(handle, url));
    }
    // What is due, in the order it came.
    void hand_over(std::vector<HttpEvent>& out) {
        for (auto& ev : pending_) out.push_back(std::move(ev));
        pending_.clear();
    }
    // Every request stops; the client's destructor calls it while its own parts stand.
    void stop_all() {
        for (auto& [h, t] : transfers_) {
            stop(*t);
            t->answer.drop();
        }
        transfers_.clear();
    }

    std::map<int, std::unique_ptr<T>> transfers_;
    std::vector<HttpEvent> pending_;  // due at the next poll

private:
    int start(const std::string& url, const std::string* dest) {
        const int handle = next_handle_++;
        if (!allowed(url) || (dest && !Storage::safe_name(*dest))) {
            fail_later(handle, url);
            return handle;
        }
        auto t = std::make_unique<T>(storage_, handle, url, dest);
        t->pending = &pending_;
        queue_.add(handle);
        transfers_.emplace(handle, std::move(t));
        queued();
        return handle;
    }

    Storage& storage_;
    TransferQueue queue_;
    int next_handle_ = 1;
};

}  // namespace db
