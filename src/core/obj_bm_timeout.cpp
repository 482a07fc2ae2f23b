/*
 * Gives the pending calls in Game::scheduler their place in the frame by passing an element's life
 * events on to them: creation attaches, an update runs one countdown, destruction detaches.
 */
#include "core/obj_bm_timeout.h"

#include <algorithm>

#include "core/game.h"

namespace db {

void obj_bm_timeout::on_create() {
    persistent = true;
    g().scheduler.attach(this);
}

void obj_bm_timeout::on_destroy() { g().scheduler.detach(this); }

void obj_bm_timeout::on_update() { g().scheduler.run(g()); }

// A call with n frames left fires in the n-th frame from now.
int obj_bm_timeout::quiet_frames() const {
    // The nearest call decides: entries with 5 and 3 frames left give 2 quiet frames, and one
    // already at 0 gives 0 rather than -1.
    int q = kQuietAlways;
    for (const Scheduler::Entry& e : g().scheduler.entries()) q = std::min(q, e.frames_left - 1);
    return std::max(q, 0);
}

void obj_bm_timeout::on_screen_leave() { g().scheduler.drop_screen_scoped(); }

void obj_bm_timeout::fields(FieldSink& out) const { out.field("list", g().scheduler.entries()); }

std::string run_timeout(Game& g, int frames, int target, std::vector<std::any> args) {
    return g.scheduler.add(g, frames, target, std::move(args));
}

}  // namespace db
