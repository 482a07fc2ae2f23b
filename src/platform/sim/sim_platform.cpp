/*
 * Builds the simulated services from a SimPlatformConfig and hands them to the Platform base
 * through wire. Construction follows the dependencies: storage and assets come first, then the
 * sprites and SimSystem, then the services made from those. After that, run calls the frame step
 * until it reports that no more frames follow. The destructor takes down the HTTP client and the
 * graphics before it deletes a temporary folder.
 */
#include "platform/sim/sim_platform.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/failing_http.h"
#include "platform/file_path.h"
#include "platform/http_factory.h"
#include "platform/sdl/offscreen.h"
#include "platform/sim/fixed_delivery_http.h"
#include "platform/temp_dir.h"
#include "platform/wav.h"
#include "platform/wire.h"

namespace db {

namespace {

// A file that cannot be opened gives an empty string, with no error.
std::string slurp(const std::string& path) {
    std::ifstream in(fs_path(path), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

SimPlatform::SimPlatform(const SimPlatformConfig& cfg) : storage_dir_(cfg.storage), opt_(cfg.opt) {
    if (storage_dir_.empty()) {
        storage_dir_ = make_temp_dir("dialbee-sim-");
        temp_storage_ = !storage_dir_.empty();
        // The fixed fallback folder leaves temp_storage_ false, so the destructor keeps it.
        if (!temp_storage_) storage_dir_ = utf8_path(std::filesystem::temp_directory_path() / "dialbee-sim");
    }
    assets_ = std::make_unique<Assets>(cfg.assets);
    storage_ = cfg.storage_factory ? cfg.storage_factory(storage_dir_)
                                   : std::make_unique<FolderStorage>(storage_dir_);
    // The sprite set is copied, but the audio and graphics below also read from assets_from, so
    // that platform must still exist during this constructor.
    if (cfg.assets_from)
        sprites_ = cfg.assets_from->sprites_;
    else
        sprites_.load(assets_->read(kSpriteManifest).value_or(""));
    sys_ = std::make_unique<SimSystem>(opt_, cfg.trace);
    sys_->keep_lines = cfg.keep_lines;
    if (cfg.assets_from) {
        audio_ = std::make_unique<SimAudio>(*sys_, *cfg.assets_from->audio_);
    } else {
        std::string sounds = opt_.sound_dir.empty() ? assets_->read(kSoundManifest).value_or("")
                                                    : slurp(opt_.sound_dir + "/sounds.json");
        audio_ = std::make_unique<SimAudio>(*sys_, sounds);
    }
    input_ = std::make_unique<SimInput>();
    if (cfg.screenshots) real_gfx_ = make_offscreen_graphics(sprites_, *assets_);
    // Without screenshots real_gfx_ is null, and SimGraphics only records.
    gfx_ = std::make_unique<SimGraphics>(real_gfx_.get(), assets_.get(),
                                         cfg.assets_from ? cfg.assets_from->gfx_.get() : nullptr);
    rec_ = std::make_unique<SimRecorder>(*sys_, *storage_);
    if (opt_.microphone == "none") {
        rec_->set_microphone(false, {}, 0);
    } else if (!opt_.microphone.empty()) {
        WavFormat f;
        auto heard = wav_samples(slurp(opt_.microphone), &f);
        // An unreadable WAV still means a microphone is present; with no samples it hears silence
        // at 8000 Hz.
        rec_->set_microphone(true, heard.value_or(std::vector<int16_t>{}), f.rate);
    }
    banner_ = std::make_unique<SimBanner>(*sys_, opt_.display.dpi);
    push_ = std::make_unique<SimPush>();
    device_ = std::make_unique<SimDevice>(opt_);
    auto make_client = [&cfg](Storage& st) {
        std::unique_ptr<Http> client;
        if (cfg.http_factory)
            client = cfg.http_factory(st);
        else if (cfg.real_http)
            client = make_http_client(st, cfg.ca_file);
        // Covers real_http being false as well as a factory that returned null, so SimHttp gets a
        // client in both cases.
        if (!client) client = std::make_unique<FailingHttp>();
        return client;
    };
    std::unique_ptr<Http> client;
    if (cfg.fixed_delivery)
        client = std::make_unique<FixedDeliveryHttp>(*sys_, *storage_, make_client);
    else
        client = make_client(*storage_);
    http_ = std::make_unique<SimHttp>(*sys_, std::move(client));

    // wire gets plain pointers, so it comes after every service is made; ownership stays with the
    // members.
    wire(*this, gfx_.get(), audio_.get(), input_.get(), storage_.get(), http_.get(), rec_.get(),
         banner_.get(), push_.get(), device_.get(), sys_.get(), &sprites_);
}

SimPlatform::~SimPlatform() {
    http_.reset();
    // gfx_ holds a plain pointer to real_gfx_, so it goes first.
    gfx_.reset();
    real_gfx_.reset();
    if (temp_storage_) {
        std::error_code ec;
        // With ec, a folder that cannot be deleted doesn't throw out of the destructor.
        std::filesystem::remove_all(storage_dir_, ec);
    }
}

// As fast as it can: no frame is slept through, so none runs late.
void SimPlatform::run(const FrameStep& step) {
    while (step(false).more) {
    }
}

std::unique_ptr<SimPlatform> make_sim_platform(const SimPlatformConfig& config) {
    return std::make_unique<SimPlatform>(config);
}

}  // namespace db
