// Sound through SDL2_mixer at 48 kHz: one mixer channel per playing sound, sounds
// preloaded by name from the assets' "sounds/", sounds made from sample buffers, and OGG
// streams. Without an audio device everything still answers, silently, timing playback
// by the clock so that is_playing stays meaningful. After a few seconds of silence the
// device is closed, and opened again by the next sound, in the same call.
#pragma once

#include <chrono>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/platform.h"
#include "platform/assets.h"

namespace db {

class SdlAudio : public Audio {
public:
    static constexpr int kChannels = 32;       // for the app's sounds
    static constexpr int kRecorderChannel = 0;  // reserved: recorder playback, never stopped here
    static constexpr int kBufferFrames = 512;  // a key's sound starts within about 11 ms
    static constexpr double kSleepAfter = 4;    // seconds of silence before the device closes

    // The assets' "sounds/" holds sounds.json and <name>.wav; open_device false stays silent.
    explicit SdlAudio(const Assets& assets, System* sys = nullptr, bool open_device = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool exists(const std::string& name) override;
    double length(const std::string& name) override;
    SoundHandle play(const std::string& name, int prio, bool loop) override;
    bool is_playing(SoundHandle h) override;
    bool is_playing_name(const std::string& name) override;
    bool any_playing() override;
    void stop(SoundHandle h) override;
    void stop_name(const std::string& name) override;
    void stop_all() override;
    void set_gain(SoundHandle h, float gain) override;
    // The mixer's master volume: every channel, the recorder's too.
    void set_volume(float gain) override;
    SoundHandle play_pcm16(std::vector<int16_t> samples, int rate,
                           const std::string& label) override;
    int stream_open(const std::string& abs_path, const std::string& label) override;
    SoundHandle stream_play(int stream) override;
    void stream_free(int stream) override;
    int streams_open() const override { return static_cast<int>(streams_.size()); }
    void update() override;

    // --- backend side ---------------------------------------------------------------------
    // Whether there is a device to play on (opened, or open again now if it was closed).
    bool wake();
    bool awake() const { return awake_; }
    // Closes the device once it has been silent for kSleepAfter (also once a frame, from
    // update); sleeps_in() says how long until then, -1 when not counting down.
    void rest();
    double sleeps_in() const;
    int reopened() const { return reopened_; }
    void set_sleep_after(double seconds) { sleep_after_ = seconds; }  // < 0: never
    // Seconds that a playing instance lasts (one pass), 0 when unknown.
    double seconds(SoundHandle h) const;
    int sounds_loaded() const { return static_cast<int>(lengths_.size()); }
    // Buffers of sounds made from samples still held (freed once their sound ends).
    int pcm_held() const { return static_cast<int>(pcm_.size()); }

private:
    struct Instance {
        std::string name;
        int prio = 0;
        bool loop = false;
        int channel = -1;
        double start = 0, len = 0;  // seconds on our clock (silent mode)
    };
    struct Pcm {
        SoundHandle handle = 0;
        Mix_Chunk* chunk = nullptr;
        std::vector<Uint8> buf;
    };
    struct Stream {
        Mix_Chunk* chunk = nullptr;
        std::string label;
        double len = 0;
    };
    double now() const;
    static constexpr double kPreloadSeconds = 2.5;
    Mix_Chunk* chunk(const std::string& name);  // decoded on first use, then kept
    double chunk_seconds(const Mix_Chunk* c) const;
    SoundHandle start(Mix_Chunk* chunk, const std::string& name, int prio, bool loop,
                      double len);
    void load_manifest();
    // Short sounds (keys, digits, effects) are decoded at the end of the second frame, so
    // that the first picture is not held up and a press (which also decodes its own sound
    // when it comes first) sounds at once; songs and greetings, most of the memory, when
    // first played.
    void preload();
    bool preloaded_ = false;
    int updates_ = 0;
    void log(const std::string& s) {
        if (sys_) sys_->log(s);
    }

    const Assets& assets_;
    System* sys_;
    bool sdl_audio_ = false;
    bool open_ = false;   // a device could be opened: the sounds are real
    bool awake_ = false;  // the device is open now
    double silent_since_ = -1;
    double sleep_after_ = kSleepAfter;
    int reopened_ = 0;
    void opened();
    int freq_ = 48000, channels_ = 1;
    Uint16 format_ = AUDIO_S16SYS;
    std::chrono::steady_clock::time_point t0_ = std::chrono::steady_clock::now();

    std::map<std::string, double> lengths_;
    std::map<std::string, std::string> files_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<SoundHandle, Instance> playing_;
    std::vector<SoundHandle> chan_handle_;  // which instance each channel plays
    std::list<Pcm> pcm_;
    std::map<int, Stream> streams_;
    SoundHandle next_handle_ = 1;
    int next_stream_ = 1;
};

}  // namespace db
