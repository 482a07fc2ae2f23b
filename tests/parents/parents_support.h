// Small helpers for the grown-ups' tests: reading dumps, finding elements, pressing.
#pragma once

#include <string>

#include "parents/obj_checker.h"
#include "parents/obj_panel.h"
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

// Boots and waits until the drawer has eased shut after its start-up show.
inline void boot_shut(App& a) {
    a.boot();
    a.frames(140);
}

}  // namespace dbt
