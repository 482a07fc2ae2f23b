// The parental gate's budgets against a toddler's random hands (tools/soak/toddler.h), in
// both variants: how often random taps at an open gate pass it (budget for the kids-store
// gate: at most 1 in 1,000), and how many random two-minute sessions reach the parents'
// corner, the language picker or a link (budget for the kids-store variant: none of 5,000).
//   bench_gate [SESSIONS [TRIES]]   (default 5000 and 100000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/sim_world.h"
#include "soak/toddler.h"

namespace {

const std::string kAssets = DIALBEE_BINARY_DIR "/assets";

// Runs job(i) for i in 0..n-1, in turn: the sim backend measures texts with SDL2_ttf, which
// one process must not use from two threads.
template <class Job>
void each(int n, Job job) {
    for (int i = 0; i < n; ++i) job(i);
}

}  // namespace

int main(int argc, char** argv) {
    const int sessions = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int tries = argc > 2 ? std::atoi(argv[2]) : 100000;
    constexpr int kSessionFrames = 2 * 60 * db::R;
    bool ok = true;
    for (bool kids : {true, false}) {
        const char* variant = kids ? "kids store" : "default";
        for (auto taps : {dbs::Taps::toddler, dbs::Taps::on_panel}) {
            const int chunks = 64, per = std::max(1, tries / chunks);
            int passed = 0;
            each(chunks, [&](int i) {
                passed += dbs::random_gate_tries(7001u + unsigned(i), kids, taps, per, kAssets);
            });
            const int n = per * chunks;
            const bool within = !kids || passed * 1000 <= n;
            ok &= within;
            char rate[32] = "none";
            if (passed) std::snprintf(rate, sizeof rate, "1 in %.1f", double(n) / passed);
            std::printf("%-10s gate, random taps %-9s passed %6d of %d tries (%s)%s\n",
                        variant, taps == dbs::Taps::toddler ? "anywhere:" : "on it:", passed,
                        n, rate,
                        kids ? (within ? "   budget 1 in 1,000: ok" : "   budget 1 in 1,000: OVER")
                             : "");
        }
        std::map<std::string, int> what;
        int reached = 0;
        const auto t0 = std::chrono::steady_clock::now();
        each(sessions, [&](int i) {
            const dbs::Reached r = dbs::toddler_session(1u + unsigned(i), kids, kSessionFrames, kAssets);
            if (r.frame < 0) return;
            ++reached;
            ++what[r.what.rfind("room_", 0) == 0 ? r.what : "a link"];
        });
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const bool within = !kids || reached == 0;
        ok &= within;
        std::printf("%-10s %d random two-minute sessions: %d reached the corner, the picker or a "
                    "link",
                    variant, sessions, reached);
        for (auto& [k, v] : what) std::printf(" (%s %d)", k.c_str(), v);
        std::printf("%s  [%.0f s]\n", kids ? (within ? "   budget none: ok" : "   budget none: OVER") : "",
                    secs);
    }
    return ok ? 0 : 1;
}
