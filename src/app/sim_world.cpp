#include "app/sim_world.h"

#include <filesystem>

#include "app/rooms.h"
#include "platform/sdl/offscreen.h"
#include "platform/http_factory.h"
#include "platform/temp_dir.h"

namespace db {

SimWorld::SimWorld(SimConfig c) : cfg(std::move(c)) {
    if (cfg.storage.empty()) {
        cfg.storage = make_temp_dir("dialbee-sim-");
        temp_storage_ = !cfg.storage.empty();
        if (cfg.storage.empty()) cfg.storage = (std::filesystem::temp_directory_path() / "dialbee-sim").string();
    }
    if (cfg.opt.sound_dir.empty()) cfg.opt.sound_dir = DIALBEE_SOUND_DIR;
    storage = std::make_unique<Storage>(cfg.storage);
    sprites.load(DIALBEE_MANIFEST, DIALBEE_SPRITE_DIR);
    sys = std::make_unique<SimSystem>(cfg.opt, cfg.trace);
    sys->keep_lines = cfg.keep_lines;
    audio = std::make_unique<SimAudio>(*sys, cfg.opt.sound_dir);
    input = std::make_unique<SimInput>();
    if (cfg.screenshots) real_gfx = make_offscreen_graphics(sprites);
    gfx = std::make_unique<SimGraphics>(real_gfx.get());
    rec = std::make_unique<SimRecorder>(*sys, *storage);
    banner = std::make_unique<SimBanner>(*sys, cfg.opt.display.dpi);
    push = std::make_unique<SimPush>();
    device = std::make_unique<SimDevice>(cfg.opt);
    std::unique_ptr<Http> client;
    if (cfg.http_factory)
        client = cfg.http_factory(*storage);
    else if (cfg.real_http)
        client = make_http_client(*storage);
    http = std::make_unique<SimHttp>(*sys, std::move(client));
    platform.gfx = gfx.get();
    platform.audio = audio.get();
    platform.input = input.get();
    platform.storage = storage.get();
    platform.http = http.get();
    platform.rec = rec.get();
    platform.banner = banner.get();
    platform.push = push.get();
    platform.device = device.get();
    platform.sys = sys.get();
    platform.sprites = &sprites;
    game = std::make_unique<Game>(platform, all_rooms(), cfg.seed);
    if (!cfg.voice_server.empty()) game->settings.voice_server = cfg.voice_server;
    if (!cfg.ads_server.empty()) game->settings.ads_server = cfg.ads_server;
}

SimWorld::~SimWorld() {
    game.reset();
    if (temp_storage_) {
        std::error_code ec;
        std::filesystem::remove_all(cfg.storage, ec);
    }
}

}  // namespace db
