#include "app/sim_world.h"

namespace db {

SimWorld::SimWorld(SimConfig c)
    : cfg(std::move(c)), sim(make_sim_platform(cfg)), platform(*sim),
      storage(&sim->sim_storage()), sys(&sim->sim_sys()), audio(&sim->sim_audio()),
      input(&sim->sim_input()), gfx(&sim->sim_gfx()), rec(&sim->sim_rec()),
      push(&sim->sim_push()), device(&sim->sim_device()), http(&sim->sim_http()) {
    game = std::make_unique<Game>(platform, all_rooms(), cfg.seed);
    if (!cfg.voice_server.empty()) game->settings.voice_server = cfg.voice_server;
    if (!cfg.ads_server.empty()) game->settings.ads_server = cfg.ads_server;
}

SimWorld::~SimWorld() { game.reset(); }

}  // namespace db
