// What the platforms on SDL (the window app's, the browser's) set up alike and take down in
// the same order: SDL itself, the system, assets, storage and sprites, the SDL services, and
// the traced services that write the runner's trace lines of what the app asks of them.
// Each platform adds its own system, input, device services and HTTP client.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_services.h"
#include "platform/sprites.h"
#include "platform/storage.h"
#include "platform/traced.h"

namespace db {

class FramePacer;

class SdlPlatformBase : public Platform {
public:
    // The services go before the mixer and the window they use, SDL last.
    ~SdlPlatformBase() override;

protected:
    // SDL's video and events; false (error says why) when SDL does not start.
    bool start_sdl(std::string& error);
    // The sprites of the assets' manifest; a fault is logged, the app runs without them.
    void load_sprites();
    // The SDL services (error says why there are none).
    bool make_services(const SdlGraphics::Options& go, std::string& error);
    // Points the platform at its services, with traced ones in front of the audio, the
    // banner, the microphone and HTTP when `traced`.
    void wire_services(bool traced);
    // When a loop sleeping after its frames must wake, on the pacer's clock (`now`, and
    // `per_second` of its units a second): the first frame not promised quiet, or the frame
    // due at the push inbox's next look, which a frame's poll makes.
    double wake_at(const FramePacer& pacer, double now, double per_second) const;

    std::unique_ptr<SdlSystem> sys_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Storage> storage_;
    SpriteSet sprites_;
    std::unique_ptr<SdlServices> services_ = std::make_unique<SdlServices>();
    std::unique_ptr<Input> input_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Http> http_;

private:
    bool sdl_ = false;
    std::unique_ptr<TracedAudio> traced_audio_;
    std::unique_ptr<TracedBanner> traced_banner_;
    std::unique_ptr<TracedRecorder> traced_rec_;
};

}  // namespace db
