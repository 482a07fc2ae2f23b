// A toddler alone with the phone: seeded random hands for a while, and whether they reached
// anything meant for grown-ups (the parents' corner, the language picker, a link out). The
// parental gate's budgets are measured with it (tests/parents, bench/bench_gate).
#pragma once

#include <string>

namespace dbs {

struct Reached {
    int frame = -1;    // the first frame it happened in, -1 when nothing was reached
    std::string what;  // "room_pk", "room_lang" or the link
};

// `frames` frames of a child's hands (Monkey::hands_only) on the app offline, in the
// kids-store variant or the default one; an exit starts the app again on the same storage,
// as a child picks the phone up again.
Reached toddler_session(unsigned seed, bool kids_store, int frames, const std::string& assets);

// How the taps at an open gate are drawn: a toddler's (Monkey::spot), or all on the gate's
// panel, the worst case for a gate that a press off its panel closes.
enum class Taps { toddler, on_panel };

// `tries` times: the gate opened from the parents' button and tapped at random until it
// closes (or 500 taps). Gives how many passed.
int random_gate_tries(unsigned seed, bool kids_store, Taps taps, int tries,
                      const std::string& assets);

}  // namespace dbs
