// The whole app on the sim backend: what the scripted runner and the tests drive.
#pragma once

#include <memory>
#include <string>

#include "app/rooms.h"
#include "core/game.h"
#include "platform/sim/sim_platform.h"

namespace db {

struct SimConfig : SimPlatformConfig {
    unsigned seed = 1;
    std::string voice_server, ads_server;  // "" = the build settings
    int kids_store = -1;           // 1 / 0 the kids-store variant or not, -1 the build's
};

class SimWorld {
public:
    explicit SimWorld(SimConfig cfg);
    ~SimWorld();

    SimConfig cfg;
    std::unique_ptr<SimPlatform> sim;
    Platform& platform;
    // The sim services by their own types.
    Storage* storage;
    SimSystem* sys;
    SimAudio* audio;
    SimInput* input;
    SimGraphics* gfx;
    SimRecorder* rec;
    SimPush* push;
    SimBanner* banner;
    SimDevice* device;
    SimHttp* http;
    std::unique_ptr<Game> game;

    void start() { game->start(); }
    void frame() { game->frame(); }
    void dump() { sys->trace(game->state_json()); }
};

}  // namespace db
