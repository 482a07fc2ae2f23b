// The voice recorder: the default microphone through SDL audio capture (48 kHz mono,
// 16-bit) into a WAV file of the storage folder, played back on a mixer channel of its own
// that Audio::stop_all leaves alone. Without a microphone a recording is silence of the
// recorded length, so everything downstream still works.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/platform.h"

namespace db {

class SdlAudio;

class SdlRecorder : public Recorder {
public:
    static constexpr int kRate = 48000;
    static constexpr int kMaxSeconds = 300;  // a forgotten recording stops growing here

    // now_us: wall clock for the silent case and silent playback (default: steady clock).
    SdlRecorder(Storage* storage, SdlAudio* audio, System* sys, bool use_microphone = true,
                std::function<long long()> now_us = {});
    ~SdlRecorder() override;
    SdlRecorder(const SdlRecorder&) = delete;
    SdlRecorder& operator=(const SdlRecorder&) = delete;

    // A desktop has a microphone when SDL lists a capture device; where the system must
    // ask the user first (a browser), the backend sets how to ask and what the answer is.
    void probe() override;
    Mic microphone() override;
    void set_microphone_check(std::function<void()> ask, std::function<Mic()> answer) {
        ask_ = std::move(ask);
        answer_ = std::move(answer);
    }
    float level() override { return recording_ ? level_ : 0; }
    void start_rec(const std::string& name) override;
    void stop_rec() override;
    void start_play(const std::string& name) override;
    void stop_play() override;
    int is_playing() override;
    int exists(const std::string& name) override;
    void remove(const std::string& name) override;
    std::optional<double> duration(const std::string& name) override;
    void update() override;

    bool recording() const { return recording_; }

private:
    long long now() const;
    void drain();
    void free_chunk();
    bool playing_chunk() const;
    void log(const std::string& s) {
        if (sys_) sys_->log(s);
    }

    Storage* storage_;
    SdlAudio* audio_;
    System* sys_;
    bool use_mic_;
    bool sdl_audio_ = false;
    std::function<long long()> now_us_;

    SDL_AudioDeviceID dev_ = 0;
    bool recording_ = false;
    bool said_no_mic_ = false;
    std::string rec_name_;
    long long rec_start_ = 0;
    std::vector<int16_t> samples_;
    float level_ = 0;
    std::function<void()> ask_;
    std::function<Mic()> answer_;

    Mix_Chunk* chunk_ = nullptr;
    long long silent_play_until_ = 0;
};

}  // namespace db
