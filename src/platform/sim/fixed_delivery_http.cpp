#include "platform/sim/fixed_delivery_http.h"

#include <chrono>
#include <thread>

#include "platform/sim/sim.h"

namespace db {

// The storage the client writes through: everything as the app's, but a finished download's
// rename into place, which waits (its temporary still named as one, so a killed run's is
// cleared at the next start).
class FixedDeliveryHttp::HeldRenames : public Storage {
public:
    explicit HeldRenames(Storage& st) : st_(st) {}
    ~HeldRenames() override {
        for (auto& [dest, temps] : held_)
            for (auto& t : temps) st_.remove(t);
    }
    const std::string& root() const override { return st_.root(); }
    bool exists(const std::string& n) const override { return st_.exists(n); }
    long long size(const std::string& n) const override { return st_.size(n); }
    bool write(const std::string& n, const std::string& d) override { return st_.write(n, d); }
    bool remove(const std::string& n) override { return st_.remove(n); }
    std::string temp_name(const std::string& n) const override { return st_.temp_name(n); }
    int remove_stale_temporaries() override { return st_.remove_stale_temporaries(); }
    bool rename(const std::string& from, const std::string& to) override {
        if (!is_temp_name(from)) return st_.rename(from, to);
        held_[to].push_back(from);
        return true;
    }
    bool make_parent(const std::string& n) override { return st_.make_parent(n); }
    unsigned long long changes() const override { return st_.changes(); }

    // The oldest download held for dest, "" for none: the one a final notification just
    // told of, as the client renames and tells in the same order.
    std::string claim(const std::string& dest) {
        auto it = held_.find(dest);
        if (it == held_.end()) return "";
        std::string t = it->second.front();
        it->second.pop_front();
        if (it->second.empty()) held_.erase(it);
        return t;
    }
    Storage& real() { return st_; }

protected:
    std::optional<std::string> read(const std::string& n, size_t max) const override {
        return st_.read_all(n, max);
    }

private:
    Storage& st_;
    std::map<std::string, std::deque<std::string>> held_;
};

FixedDeliveryHttp::FixedDeliveryHttp(SimSystem& sys, Storage& storage, const MakeClient& make_client)
    : sys_(sys), storage_(std::make_unique<HeldRenames>(storage)), inner_(make_client(*storage_)) {}

FixedDeliveryHttp::~FixedDeliveryHttp() {
    for (auto& [h, r] : open_) give_up(r);
    inner_.reset();  // before the storage it writes through
}

int FixedDeliveryHttp::made(int handle, const std::string& dest) {
    open_[handle] = Request{sys_.frame() + kAnswerFrames, false, dest, "", {}};
    return handle;
}

int FixedDeliveryHttp::get_text(const std::string& url) { return made(inner_->get_text(url), ""); }

int FixedDeliveryHttp::get_file(const std::string& url, const std::string& dest) {
    return made(inner_->get_file(url, dest), dest);
}

void FixedDeliveryHttp::give_up(Request& r) {
    if (!r.temp.empty()) storage_->real().remove(r.temp);
    r.temp.clear();
}

void FixedDeliveryHttp::cancel(int handle) {
    inner_->cancel(handle);
    auto it = open_.find(handle);
    if (it == open_.end()) return;
    give_up(it->second);
    open_.erase(it);
}

void FixedDeliveryHttp::gather() {
    std::vector<HttpEvent> evs;
    inner_->poll(evs);
    for (auto& e : evs) {
        auto it = open_.find(e.handle);
        if (it == open_.end()) continue;
        Request& r = it->second;
        if (e.status <= 0) {
            r.ended = true;
            if (e.status == 0 && !r.dest.empty()) r.temp = storage_->claim(r.dest);
        }
        r.events.push_back(std::move(e));
    }
}

void FixedDeliveryHttp::poll(std::vector<HttpEvent>& out) {
    const int now = sys_.frame();
    auto waiting = [&] {
        for (auto& [h, r] : open_)
            if (r.due <= now && !r.ended) return true;
        return false;
    };
    gather();
    // Every request ends within the client's deadlines, so this wait does too.
    while (waiting()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gather();
    }
    for (auto it = open_.begin(); it != open_.end();) {
        Request& r = it->second;
        if (r.due > now) {
            ++it;
            continue;
        }
        // The file takes its name now; if it cannot, the download failed after all.
        if (!r.temp.empty() && !storage_->real().rename(r.temp, r.dest)) {
            give_up(r);
            HttpEvent& last = r.events.back();
            last.status = -1;
            last.result.clear();
        }
        r.temp.clear();
        for (auto& e : r.events) out.push_back(std::move(e));
        it = open_.erase(it);
    }
}

}  // namespace db
