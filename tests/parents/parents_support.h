// Small helpers for the grown-ups' tests: reading dumps, finding elements, pressing.
#pragma once

#include <string>

#include "parents/obj_checker.h"
#include "parents/obj_checker_pad.h"
#include "parents/obj_panel.h"
#include "parents/obj_pk.h"
#include "support/fixture.h"

namespace dbt {

// The state line dumped at frame f, or null.
inline json state_at(const std::vector<json>& lines, int f) {
    for (auto& l : lines)
        if (l.value("ev", "") == "state" && l.value("f", -1) == f) return l;
    return nullptr;
}

// The first element of the kind in a state line, or null.
inline json element_of(const json& state, const std::string& kind) {
    if (state.is_null()) return nullptr;
    for (auto& e : state["elements"])
        if (e["kind"] == kind) return e;
    return nullptr;
}

// The parental gate in a state line, of either variant (the kids-store one is
// obj_checker_pad), or null.
inline json gate_of(const json& state) {
    json g = element_of(state, "obj_checker");
    return g.is_null() ? element_of(state, "obj_checker_pad") : g;
}

// The centre of square i of a gate, from its corners.
inline std::pair<float, float> square_centre(const db::obj_checker& g, int i) {
    return {g.but[i][0] + g.bw / 2.0f, g.but[i][1] + g.bw / 2.0f};
}

// The square that holds the right answer.
inline int right_square(const db::obj_checker& g) {
    for (int i = 0; i < 4; ++i)
        if (g.d[i] == g.c) return i;
    return -1;
}

// Opens the gate from the drawer's parents' button, bringing the drawer out first.
inline db::obj_checker* open_gate(App& a) {
    if (a.first<db::obj_panel>()->x < 163) a.tap(35, 600).frames(12);
    auto* pk = a.first<db::obj_pk>();
    a.tap(pk->x, pk->y);
    return a.first<db::obj_checker>();
}

// Answers the open gate of either variant: right, or wrong (the keypad's gate: the sum plus
// one, confirmed).
inline void answer_gate(App& a, bool right = true) {
    auto* gate = a.first<db::obj_checker>();
    if (!gate) return;
    if (auto* pad = dynamic_cast<db::obj_checker_pad*>(gate)) {
        std::vector<int> keys;
        for (char d : std::to_string(right ? pad->c : pad->c + 1)) keys.push_back(d - '0');
        keys.push_back(db::obj_checker_pad::k_done);
        for (int k : keys) {
            auto [x, y] = pad->key_centre(k);
            a.tap(x, y);
        }
        return;
    }
    const int i = right_square(*gate);
    auto [x, y] = square_centre(*gate, right ? i : (i + 1) % 4);
    a.tap(x, y);
}

// Boots and waits until the drawer has eased shut after its start-up show.
inline void boot_shut(App& a) {
    a.boot();
    a.frames(140);
}

}  // namespace dbt
