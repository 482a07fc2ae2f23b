#include "core/obj_bm_timeout.h"

#include "core/game.h"

namespace db {

void obj_bm_timeout::on_create() {
    persistent = true;
    g().scheduler.attach(this);
}

void obj_bm_timeout::on_destroy() { g().scheduler.detach(this); }

void obj_bm_timeout::on_update() { g().scheduler.run(g()); }

void obj_bm_timeout::on_screen_leave() { g().scheduler.drop_screen_scoped(); }

void obj_bm_timeout::fields(FieldSink& out) const { out.field("list", g().scheduler.entries()); }

std::string run_timeout(Game& g, int frames, int target, std::vector<std::any> args) {
    return g.scheduler.add(g, frames, target, std::move(args));
}

}  // namespace db
