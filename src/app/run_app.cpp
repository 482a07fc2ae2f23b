/*
 * Builds the game from the start options and wraps its step with the caller's hooks for the
 * platform's frame loop.
 */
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
    // The hooks move into the step function because run() may return before the frames do; the
    // game is only referenced.
    p.run([&game, hooks = std::move(hooks)](bool late) {
        if (hooks.before && !hooks.before()) return StepResult{false, 0};
        StepResult r = game.step(late);
        if (hooks.after) r.more = hooks.after(r.more);
        if (!r.more) r.quiet = 0;
        return r;
    });
}

}  // namespace db
