// Starts build/dialbee-servers as a child process on a free loopback port, and drives
// the real HTTP client the way the frame loop does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "net/server_process.h"
#include "platform/http_curl.h"
#include "platform/storage.h"
#include "platform/temp_dir.h"

namespace dbtest {

// A fresh storage folder, removed afterwards.
class TempStorage {
public:
    TempStorage() {
        dir_ = db::make_temp_dir("dialbee-net-");
        storage_ = std::make_unique<db::Storage>(dir_);
    }
    ~TempStorage() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    db::Storage& operator*() { return *storage_; }
    db::Storage* operator->() { return storage_.get(); }
    const std::string& dir() const { return dir_; }
    // Every file below the folder, as storage names.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(dir_, ec))
            if (e.is_regular_file())
                out.push_back(std::filesystem::relative(e.path(), dir_).generic_string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string dir_;
    std::unique_ptr<db::Storage> storage_;
};

// What the frame loop saw of each request.
struct Seen {
    std::vector<db::HttpEvent> progress;
    std::vector<db::HttpEvent> done;  // final notifications (status 0 or negative)
};

// Polls once a frame until every handle has had its final notification. The deadline
// only keeps a broken client from hanging the suite.
inline std::map<int, Seen> run_until_done(db::Http& http, const std::vector<int>& handles,
                                          int max_seconds = 60) {
    std::map<int, Seen> seen;
    for (int h : handles) seen[h];
    auto finished = [&] {
        for (int h : handles)
            if (seen[h].done.empty()) return false;
        return true;
    };
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(max_seconds);
    std::vector<db::HttpEvent> evs;
    while (!finished() && std::chrono::steady_clock::now() < until) {
        evs.clear();
        http.poll(evs);
        for (auto& e : evs) {
            auto& s = seen[e.handle];
            (e.status > 0 ? s.progress : s.done).push_back(e);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return seen;
}

inline db::HttpEvent fetch(db::Http& http, const std::string& url) {
    int h = http.get_text(url);
    auto seen = run_until_done(http, {h});
    if (seen[h].done.empty()) return {};
    return seen[h].done.front();
}

inline std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace dbtest
