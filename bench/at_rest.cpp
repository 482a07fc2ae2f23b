// What a program costs while nobody touches it: starts the command, waits, then counts the
// CPU time and the context switches (wakeups) of all its threads over a stretch of seconds,
// and prints them per second:
//   at_rest WARMUP_S SECONDS -- COMMAND ARGS...
//   -> "cpu 0.0123 wakeups 4.5" (CPU seconds per second, context switches per second)
// Linux only: it reads /proc. The command's own output is dropped; it is ended with SIGTERM
// afterwards.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Counts {
    long long ticks = 0;     // user + system, in clock ticks
    long long switches = 0;  // voluntary + involuntary
};

// Each thread's counts now; a thread that is gone is simply not there.
std::map<int, Counts> threads(pid_t pid) {
    std::map<int, Counts> out;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string tid = e.path().filename().string();
        Counts c;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // The name in parentheses may hold spaces: the fields after it are counted from ')'.
        auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::vector<std::string> f;
        for (std::string w; rest >> w;) f.push_back(w);
        if (f.size() < 13) continue;
        c.ticks = std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());  // utime, stime
        std::ifstream status(e.path() / "status");
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                c.switches += std::atoll(line.substr(line.find(':') + 1).c_str());
        }
        out[std::atoi(tid.c_str())] = c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::string(argv[3]) != "--") {
        std::fprintf(stderr, "usage: at_rest WARMUP_S SECONDS -- COMMAND ARGS...\n");
        return 2;
    }
    const double warmup = std::atof(argv[1]), secs = std::atof(argv[2]);
    pid_t pid = fork();
    if (pid == 0) {
        // Its output is not ours: only the figures go to standard output.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[4], argv + 4);
        std::perror("at_rest: exec");
        _exit(127);
    }
    if (pid < 0) return 1;
    using clock = std::chrono::steady_clock;
    auto alive = [&] { return waitpid(pid, nullptr, WNOHANG) == 0; };
    std::this_thread::sleep_for(std::chrono::duration<double>(warmup));
    if (!alive()) {
        std::fprintf(stderr, "at_rest: %s ended before the measurement\n", argv[4]);
        return 1;
    }
    // Sampled every 100 ms, so a thread that ends meanwhile still counts up to its last
    // sample; one that starts counts from nothing.
    std::map<int, Counts> first = threads(pid), last = first;
    const auto start = clock::now();
    while (clock::now() - start < std::chrono::duration<double>(secs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& [tid, c] : threads(pid)) last[tid] = c;
    }
    const double span = std::chrono::duration<double>(clock::now() - start).count();
    const bool ran = alive();
    kill(pid, SIGTERM);
    int st = 0;
    waitpid(pid, &st, 0);
    if (!ran) {
        std::fprintf(stderr, "at_rest: %s ended during the measurement\n", argv[4]);
        return 1;
    }
    Counts sum;
    for (auto& [tid, c] : last) {
        auto f = first.find(tid);
        Counts from = f == first.end() ? Counts{} : f->second;
        sum.ticks += c.ticks - from.ticks;
        sum.switches += c.switches - from.switches;
    }
    std::printf("cpu %.4f wakeups %.1f threads %zu\n",
                static_cast<double>(sum.ticks) / sysconf(_SC_CLK_TCK) / span,
                static_cast<double>(sum.switches) / span, last.size());
    return 0;
}
