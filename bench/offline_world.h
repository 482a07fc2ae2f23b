// The world most benchmarks measure: the sim backend with the build's assets and no HTTP.
#pragma once

#include "app/sim_world.h"

inline db::SimConfig offline_world() {
    db::SimConfig cfg;
    cfg.real_http = false;
    cfg.assets = DIALBEE_BINARY_DIR "/assets";
    return cfg;
}
