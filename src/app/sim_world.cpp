#include "app/sim_world.h"

#include "app/run_app.h"

namespace db {

namespace {
// The sim backend's own random source follows the run's seed too.
SimConfig seeded(SimConfig c) {
    c.opt.seed = c.seed;
    return c;
}
}  // namespace

SimWorld::SimWorld(SimConfig c)
    : cfg(seeded(std::move(c))), sim(make_sim_platform(cfg)), platform(*sim),
      storage(&sim->sim_storage()), sys(&sim->sim_sys()), audio(&sim->sim_audio()),
      input(&sim->sim_input()), gfx(&sim->sim_gfx()), rec(&sim->sim_rec()),
      push(&sim->sim_push()), banner(&sim->sim_banner()), device(&sim->sim_device()),
      http(&sim->sim_http()) {
    game = make_app(platform, {cfg.seed, cfg.voice_server, cfg.ads_server, cfg.kids_store});
}

// The game holds on to the platform, so it goes first, while the services still exist.
SimWorld::~SimWorld() { game.reset(); }

}  // namespace db
