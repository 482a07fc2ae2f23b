// The app on a platform, one way for the three entry points: the window app, the browser
// and the scripted runner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/game.h"

namespace db {

struct AppOptions {
    unsigned seed = 1;                     // of the game's random source
    std::string voice_server, ads_server;  // "" = the build settings
    int kids_store = -1;                   // 1 / 0 the kids-store variant or not, -1 the build's
};

// The game with the app's screen table and these settings, not yet started.
std::unique_ptr<Game> make_app(Platform& p, const AppOptions& o);

// What an entry point adds to each frame: `before` runs ahead of the frame (the runner's
// script; false: no more frames), `after` once it ran, told whether the app goes on (false
// ends it all the same).
struct FrameHooks {
    std::function<bool()> before;
    std::function<bool(bool goes_on)> after;
};

// Starts the game and hands its frame step to the platform, which runs it at its pace until
// the app ends. On a platform whose run() returns at once (the browser) the game must live
// on past this call.
void run_app(Platform& p, Game& game, FrameHooks hooks = {});

}  // namespace db
