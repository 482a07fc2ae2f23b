// The whole app on the sim backend: what the scripted runner and the tests drive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/game.h"
#include "platform/sim/sim.h"

namespace db {

struct SimConfig {
    SimOptions opt;
    std::string storage;           // "" = a new temporary folder, removed at the end
    unsigned seed = 1;
    std::FILE* trace = nullptr;    // trace lines go here (may be null)
    bool keep_lines = false;       // also keep them in memory
    bool screenshots = false;      // render through the real renderer offscreen
    std::string voice_server, ads_server;  // "" = the build settings
    int kids_store = -1;           // 1 / 0 the kids-store variant or not, -1 the build's
    bool real_http = true;         // use the real HTTP client
    // Makes the HTTP client instead (tests with scripted answers).
    std::function<std::unique_ptr<Http>(Storage&)> http_factory;
};

class SimWorld {
public:
    explicit SimWorld(SimConfig cfg);
    ~SimWorld();

    SimConfig cfg;
    std::unique_ptr<Storage> storage;
    SpriteSet sprites;
    std::unique_ptr<SimSystem> sys;
    std::unique_ptr<SimAudio> audio;
    std::unique_ptr<SimInput> input;
    std::unique_ptr<Graphics> real_gfx;
    std::unique_ptr<SimGraphics> gfx;
    std::unique_ptr<SimRecorder> rec;
    std::unique_ptr<SimBanner> banner;
    std::unique_ptr<SimPush> push;
    std::unique_ptr<SimDevice> device;
    std::unique_ptr<SimHttp> http;
    Platform platform;
    std::unique_ptr<Game> game;

    void start() { game->start(); }
    void frame() { game->frame(); }
    void dump() { sys->trace(game->state_json()); }

private:
    bool temp_storage_ = false;
};

}  // namespace db
