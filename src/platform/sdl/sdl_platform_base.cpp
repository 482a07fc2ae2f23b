/*
 * Brings up what the SDL platforms share, in steps a derived class calls in order: SDL, then the
 * sprites once the system and assets exist, then the services, and the wiring last, since it hands
 * out the input, device and HTTP client made in between.
 */
#include "platform/sdl/sdl_platform_base.h"

#include <SDL.h>

#include <algorithm>

#include "platform/frame_pacer.h"
#include "platform/wire.h"

namespace db {

// With the next frame due at 10, the pacer's own wake at 100 and the inbox look falling at 50, the
// result is 50; a look already past gives 10, the next frame.
double SdlPlatformBase::wake_at(const FramePacer& pacer, double now, double per_second) const {
    const long long look = services_->push->next_look_us() - sys_->now_us();
    const double looked = now + static_cast<double>(look) * per_second / 1e6;
    return std::min(pacer.wake(), std::max(pacer.next(), looked));
}

SdlPlatformBase::~SdlPlatformBase() {
    http_.reset();
    input_.reset();
    // The traced wrappers were made over objects that services_ owns, so they go before it.
    traced_rec_.reset();
    traced_audio_.reset();
    traced_banner_.reset();
    services_.reset();
    if (sdl_) SDL_Quit();
}

bool SdlPlatformBase::start_sdl(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    sdl_ = true;
    return true;
}

void SdlPlatformBase::load_sprites() {
    if (!sprites_.load(assets_->read(kSpriteManifest).value_or("")))
        sys_->log("sprites: " + sprites_.error());
}

bool SdlPlatformBase::make_services(const SdlGraphics::Options& go, std::string& error) {
    return services_->make(*sys_, *storage_, *assets_, sprites_, go, error);
}

void SdlPlatformBase::wire_services(bool traced) {
    const SdlServices& x = *services_;
    Audio* audio = x.audio.get();
    Banner* banner = x.banner.get();
    Recorder* rec = x.rec.get();
    if (traced) {
        traced_audio_ = std::make_unique<TracedAudio>(*sys_, *audio);
        traced_banner_ = std::make_unique<TracedBanner>(*sys_, *banner);
        traced_rec_ = std::make_unique<TracedRecorder>(*sys_, *rec);
        // Unlike the three above, this wrapper takes over the object it wraps.
        http_ = std::make_unique<TracedHttp>(*sys_, std::move(http_));
        audio = traced_audio_.get();
        banner = traced_banner_.get();
        rec = traced_rec_.get();
    }
    wire(*this, x.gfx.get(), audio, input_.get(), storage_.get(), http_.get(), rec, banner,
         x.push.get(), device_.get(), sys_.get(), &sprites_);
}

}  // namespace db
