// Starts build/dialbee-servers as a child process on a free loopback port, for as long as
// the object lives. Shared by the tests and the benchmarks.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace dbtest
