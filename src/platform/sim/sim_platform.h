// The whole sim backend: every service deterministic and traced, the real HTTP client (or
// scripted answers, or none), the real renderer offscreen only for screenshots.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sim/sim.h"

namespace db {

struct SimPlatformConfig {
    SimOptions opt;
    std::string storage;           // "" = a new temporary folder, removed at the end
    std::string assets;            // "" = found at run time, as the window app finds them
    std::FILE* trace = nullptr;    // trace lines go here (may be null)
    bool keep_lines = false;       // also keep them in memory
    bool screenshots = false;      // render through the real renderer offscreen
    bool real_http = true;         // use the real HTTP client; false fails every request
    std::string ca_file;           // its authorities instead of the system's ("" the system's)
    // Answers at fixed frames after their requests (platform/sim/fixed_delivery_http.h),
    // instead of at the first frame after they arrive.
    bool fixed_delivery = false;
    // Makes the HTTP client instead (tests with scripted answers).
    std::function<std::unique_ptr<Http>(Storage&)> http_factory;
    // Makes the storage on the folder instead (tests of storage faults).
    std::function<std::unique_ptr<Storage>(const std::string& folder)> storage_factory;
    // The picture manifest, sound lengths and font taken from a platform made earlier
    // instead of read again: the fuzz targets start the app afresh for every input.
    const class SimPlatform* assets_from = nullptr;
};

class SimPlatform : public Platform {
public:
    explicit SimPlatform(const SimPlatformConfig& cfg);
    ~SimPlatform() override;

    // Frames back to back, as fast as the machine allows.
    void run(const FrameStep& step) override;

    // The services by their own types, for the runner and the tests.
    const Assets& asset_folder() const { return *assets_; }
    SimSystem& sim_sys() { return *sys_; }
    SimInput& sim_input() { return *input_; }
    SimGraphics& sim_gfx() { return *gfx_; }
    SimAudio& sim_audio() { return *audio_; }
    SimRecorder& sim_rec() { return *rec_; }
    SimPush& sim_push() { return *push_; }
    SimBanner& sim_banner() { return *banner_; }
    SimDevice& sim_device() { return *device_; }
    SimHttp& sim_http() { return *http_; }
    Storage& sim_storage() { return *storage_; }
    // The renderer behind the recorded draws (screenshots), or nullptr.
    Graphics* real_gfx() { return real_gfx_.get(); }

private:
    std::string storage_dir_;
    bool temp_storage_ = false;
    SimOptions opt_;  // SimDevice reads it for the whole run
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Storage> storage_;
    SpriteSet sprites_;
    std::unique_ptr<SimSystem> sys_;
    std::unique_ptr<SimAudio> audio_;
    std::unique_ptr<SimInput> input_;
    std::unique_ptr<Graphics> real_gfx_;
    std::unique_ptr<SimGraphics> gfx_;
    std::unique_ptr<SimRecorder> rec_;
    std::unique_ptr<SimBanner> banner_;
    std::unique_ptr<SimPush> push_;
    std::unique_ptr<SimDevice> device_;
    std::unique_ptr<SimHttp> http_;
};

std::unique_ptr<SimPlatform> make_sim_platform(const SimPlatformConfig& config);

}  // namespace db
