/*
 * Builds the app on the sim backend: the platform from the seeded config, then a game on that
 * platform with the same seed. The config's server and store overrides go into the game's settings
 * here, before start() can be called.
 */
#include "app/sim_world.h"

namespace db {

namespace {
// The sim backend's own random source follows the run's seed too.
SimConfig seeded(SimConfig c) {
    c.opt.seed = c.seed;
    return c;
}
}  // namespace

// The initialisers follow the declaration order in the class: sim is built from the stored, seeded
// cfg, and the service pointers are then taken from sim, which keeps owning them.
SimWorld::SimWorld(SimConfig c)
    : cfg(seeded(std::move(c))), sim(make_sim_platform(cfg)), platform(*sim),
      storage(&sim->sim_storage()), sys(&sim->sim_sys()), audio(&sim->sim_audio()),
      input(&sim->sim_input()), gfx(&sim->sim_gfx()), rec(&sim->sim_rec()),
      push(&sim->sim_push()), banner(&sim->sim_banner()), device(&sim->sim_device()),
      http(&sim->sim_http()) {
    game = std::make_unique<Game>(platform, all_rooms(), cfg.seed);
    if (!cfg.voice_server.empty()) game->settings.voice_server = cfg.voice_server;
    if (!cfg.ads_server.empty()) game->settings.ads_server = cfg.ads_server;
    if (cfg.kids_store >= 0) game->settings.kids_store = cfg.kids_store == 1;
}

// The game holds on to the platform, so it goes first, while the services still exist.
SimWorld::~SimWorld() { game.reset(); }

}  // namespace db
