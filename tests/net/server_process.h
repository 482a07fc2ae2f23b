// Starts build/dialbee-servers as a child process on a free loopback port, for as long as
// the object lives. Shared by the tests and the benchmarks.
#pragma once

#include <string>
#include <vector>

#include "support/os.h"

namespace dbtest {

inline const std::string server_bin = DIALBEE_SERVERS_BIN;
inline const std::string server_data = DIALBEE_SERVER_DATA;

class ServerProcess {
public:
    explicit ServerProcess(std::vector<std::string> args = {}) {
        std::vector<std::string> argv = {server_bin, "--port", "0"};
        argv.insert(argv.end(), args.begin(), args.end());
        // A server that ended before it said where it listens never started (Wine, on a
        // loaded machine, now and then fails a program's start): it is started again. One
        // that runs and says nothing is a fault of its own, and is not.
        for (int attempt = 0; attempt < 3 && port_ == 0; ++attempt) {
            child_ = std::make_unique<dbt::Child>(argv);
            // The first line is "listening on 127.0.0.1:N".
            std::string line = child_->first_line(60000);
            auto colon = line.rfind(':');
            if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
                port_ = std::stoi(line.substr(colon + 1));
            else if (child_->running())
                break;
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string voice() const { return root() + "num_ogg_loc/"; }

private:
    std::unique_ptr<dbt::Child> child_;
    int port_ = 0;
};

}  // namespace dbtest
