/*
 * Builds the services around one window and takes them down again. The renderer comes first
 * because its window goes to the system and its failure ends make() before anything else is built.
 */
#include "platform/sdl/sdl_services.h"

namespace db {

bool SdlServices::make(SdlSystem& sys, Storage& storage, const Assets& assets,
                       const SpriteSet& sprites, const SdlGraphics::Options& go,
                       std::string& error) {
    gfx = std::make_unique<SdlGraphics>(&sprites, assets, go);
    if (!gfx->ok()) {
        error = gfx->error();
        return false;
    }
    sys.set_window(gfx->window());
    audio = std::make_unique<SdlAudio>(assets, &sys);
    banner = std::make_unique<SdlBanner>(&sys);
    gfx->set_overlays(banner.get(), &sys);
    rec = std::make_unique<SdlRecorder>(&storage, audio.get(), &sys);
    SdlSystem* s = &sys;
    push = std::make_unique<SdlPush>(&storage, [s] { return s->now_us(); }, s);
    return true;
}

SdlServices::~SdlServices() {
    push.reset();
    rec.reset();
    audio.reset();
    // The banner is destroyed after this body, so the renderer lets go of it first. gfx is null if
    // make() never ran.
    if (gfx) gfx->set_overlays(nullptr, nullptr);
    gfx.reset();
}

}  // namespace db
