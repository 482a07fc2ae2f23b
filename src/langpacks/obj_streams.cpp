/*
 * Keeps a list of audio streams on one persistent element and frees those whose deferred release
 * was lost. An entry stays untouched until it is orphaned, which leaving a screen does to all of
 * them; on_update then frees it from its due frame on. A deferred call that does run takes its
 * entry out through forget.
 */
#include "langpacks/obj_streams.h"

#include <algorithm>

#include "app/services.h"
#include "core/game.h"

namespace db {

void obj_streams::keep(Game& g, int stream, int due, bool orphaned) {
    auto& keeper = services(g).streams;
    auto* k = keeper.get(g);
    if (!k) keeper = Ref<obj_streams>(k = g.create<obj_streams>(0, 0));
    k->kept.push_back({stream, due, orphaned});
}

void obj_streams::forget(Game& g, int stream) {
    if (auto* k = services(g).streams.get(g))
        std::erase_if(k->kept, [&](const Kept& s) { return s.stream == stream; });
}

void obj_streams::on_create() { persistent = true; }

// The scheduler drops its pending calls at this moment too.
void obj_streams::on_screen_leave() {
    for (auto& s : kept) s.orphaned = true;
}

// Until the first orphaned stream may go (the frame now coming is frame_no()).
int obj_streams::quiet_frames() const {
    int q = kQuietAlways;
    // An orphan due at frame 120 allows 20 quiet frames at frame 100; an overdue one allows none.
    for (const Kept& s : kept)
        if (s.orphaned) q = std::min(q, s.due - g().frame_no());
    return std::max(q, 0);
}

void obj_streams::on_update() {
    if (kept.empty()) return;
    // Collected first, because forget erases from kept and would break a loop over it.
    std::vector<int> due;
    for (auto& s : kept)
        if (s.orphaned && g().frame_no() >= s.due) due.push_back(s.stream);
    for (int s : due) {
        forget(g(), s);
        g().p.audio->stream_free(s);
    }
}

void obj_streams::fields(json& out) const {
    json l = json::array();
    for (auto& s : kept) l.push_back({s.stream, s.due, s.orphaned});
    out["kept"] = l;
}

}  // namespace db
