#include "app/run_app.h"

#include "app/rooms.h"

namespace db {

std::unique_ptr<Game> make_app(Platform& p, const AppOptions& o) {
    auto game = std::make_unique<Game>(p, all_rooms(), o.seed);
    if (!o.voice_server.empty()) game->settings.voice_server = o.voice_server;
    if (!o.ads_server.empty()) game->settings.ads_server = o.ads_server;
    if (o.kids_store >= 0) game->settings.kids_store = o.kids_store == 1;
    return game;
}

void run_app(Platform& p, Game& game, FrameHooks hooks) {
    game.start();
    p.run([&game, hooks = std::move(hooks)] {
        if (hooks.before && !hooks.before()) return false;
        const bool more = game.step();
        return hooks.after ? hooks.after(more) : more;
    });
}

}  // namespace db
