// The services every platform on SDL is made of (the window app's, the browser's): the
// renderer, the mixer, the banner drawn over the picture, the microphone and the desktop's
// push stand-in, made in the order they need each other and gone in the reverse. Each
// platform adds its own input, device services, HTTP client and system.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_banner.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sdl/sdl_recorder.h"
#include "platform/sdl/sdl_system.h"

namespace db {

struct SdlServices {
    std::unique_ptr<SdlGraphics> gfx;
    std::unique_ptr<SdlAudio> audio;
    std::unique_ptr<SdlBanner> banner;
    std::unique_ptr<SdlRecorder> rec;
    std::unique_ptr<SdlPush> push;

    // False when there is no renderer; error says why. sys, storage, assets and sprites
    // must outlive the services.
    bool make(SdlSystem& sys, Storage& storage, const Assets& assets, const SpriteSet& sprites,
              const SdlGraphics::Options& go, std::string& error);
    // The services before the mixer and the window they use. Input that reads the window
    // must be gone by then.
    ~SdlServices();
};

}  // namespace db
