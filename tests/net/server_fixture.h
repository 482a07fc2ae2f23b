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

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/http_curl.h"
#include "platform/storage.h"

namespace dbtest {

inline const std::string server_bin = DIALBEE_BINARY_DIR "/dialbee-servers";
inline const std::string server_data = DIALBEE_BINARY_DIR "/server_data";

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> argv = {server_bin, "--port", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> cargs;
            for (auto& a : argv) cargs.push_back(a.data());
            cargs.push_back(nullptr);
            execv(cargs[0], cargs.data());
            _exit(127);
        }
        close(out[1]);
        // The first line is "listening on 127.0.0.1:N".
        std::string line;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            port_ = std::stoi(line.substr(colon + 1));
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int st = 0;
            waitpid(pid_, &st, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string voice() const { return root() + "num_ogg_loc/"; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// A fresh storage folder, removed afterwards.
class TempStorage {
public:
    TempStorage() {
        char tmpl[] = "/tmp/dialbee-net-XXXXXX";
        dir_ = mkdtemp(tmpl);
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
                out.push_back(std::filesystem::relative(e.path(), dir_).string());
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
