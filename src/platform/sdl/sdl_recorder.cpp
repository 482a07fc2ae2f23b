/*
 * Captures the microphone into memory and writes a WAV when the recording stops; plays files back
 * through the mixer. Between start_rec and stop_rec, update has to run regularly: it moves the
 * captured samples out of SDL's queue, sets the level and frees a chunk that has played out. Where
 * no capture device or mixer can be opened, the clock takes over and gives a recording or a
 * playback its length.
 */
#include "platform/sdl/sdl_recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_audio.h"
#include "platform/wav.h"

namespace db {


SdlRecorder::SdlRecorder(Storage* storage, SdlAudio* audio, System* sys, bool use_microphone,
                         std::function<long long()> now_us)
    : storage_(storage), audio_(audio), sys_(sys), use_mic_(use_microphone),
      now_us_(std::move(now_us)) {
    if (!now_us_) {
        auto t0 = std::chrono::steady_clock::now();
        now_us_ = [t0] {
            return std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - t0)
                .count();
        };
    }
    if (use_mic_) sdl_audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// A recording still running is dropped, not saved. stop_play may use the mixer, so audio_ must
// still be alive here.
SdlRecorder::~SdlRecorder() {
    if (dev_) SDL_CloseAudioDevice(dev_);
    stop_play();
    if (sdl_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

long long SdlRecorder::now() const { return now_us_(); }

void SdlRecorder::start_rec(const std::string& name) {
    // A second start while recording starts over.
    if (dev_) {
        SDL_CloseAudioDevice(dev_);
        dev_ = 0;
    }
    samples_.clear();
    rec_name_ = name;
    rec_start_ = now();
    recording_ = true;
    level_ = 0;
    if (sdl_audio_) {
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // The final 0 allows no change of format, so SDL converts whatever the hardware gives to
        // the format in want, and have needs no check.
        dev_ = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
        // SDL opens a device paused; nothing is captured until this call.
        if (dev_) SDL_PauseAudioDevice(dev_, 0);
    }
    if (!dev_ && !said_no_mic_) {
        said_no_mic_ = true;
        log("recorder: no microphone, recording silence");
    }
}

void SdlRecorder::probe() {
    if (ask_) ask_();
}

Recorder::Mic SdlRecorder::microphone() {
    if (answer_) return answer_();
    if (!sdl_audio_) return Mic::none;
    // -1: this system cannot list them; a recording will find out.
    return SDL_GetNumAudioDevices(1) != 0 ? Mic::ready : Mic::none;
}

// Empties SDL's queue into samples_, up to 4096 samples a turn. The level is the loudest sample of
// this call alone: a peak of 16384 gives 0.5.
void SdlRecorder::drain() {
    if (!dev_) return;
    const size_t cap = static_cast<size_t>(kRate) * kMaxSeconds;
    int16_t buf[4096];
    int peak = -1;  // -1: nothing came in this time, the level stays
    while (Uint32 got = SDL_DequeueAudio(dev_, buf, sizeof buf)) {
        size_t n = got / sizeof(int16_t);
        for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(buf[i])));
        // The cap is 48000 * 300 = 14,400,000 samples. Once it is reached n is 0, yet the loop
        // goes on, so SDL's queue does not grow and the level still follows the voice.
        if (samples_.size() + n > cap) n = cap - samples_.size();
        samples_.insert(samples_.end(), buf, buf + n);
    }
    if (peak >= 0) level_ = static_cast<float>(peak) / 32768.0f;
}

void SdlRecorder::update() {
    if (recording_) drain();
    if (chunk_ && !playing_chunk()) free_chunk();
}

void SdlRecorder::stop_rec() {
    if (!recording_) return;
    recording_ = false;
    if (dev_) {
        // Takes what arrived since the last update; closing the device discards its queue.
        drain();
        SDL_CloseAudioDevice(dev_);
        dev_ = 0;
    } else {
        // Silence as long as the recording took: 2.5 s is 2,500,000 us, which makes 120,000 zero
        // samples. A clock that went backwards counts as no time.
        long long us = std::max(0LL, now() - rec_start_);
        long long n = std::min<long long>(us * kRate / 1'000'000, 1LL * kRate * kMaxSeconds);
        samples_.assign(static_cast<size_t>(n), 0);
    }
    // Storage writes to a temporary name and renames, so the file is whole at once.
    storage_->make_parent(rec_name_);
    if (!storage_->write(rec_name_, wav_bytes(samples_, kRate)))
        log("recorder: cannot write " + rec_name_);
    samples_.clear();
    // clear alone keeps the memory, up to 28.8 MB after a full-length recording.
    samples_.shrink_to_fit();
}

// The mixer's channels exist only while its device is open.
bool SdlRecorder::playing_chunk() const {
    return audio_ && audio_->awake() && Mix_Playing(SdlAudio::kRecorderChannel);
}

void SdlRecorder::free_chunk() {
    if (!chunk_) return;
    // The channel must let go of the chunk before its memory is freed.
    if (audio_ && audio_->awake()) Mix_HaltChannel(SdlAudio::kRecorderChannel);
    Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
}

void SdlRecorder::start_play(const std::string& name) {
    stop_play();
    auto bytes = storage_->read_all(name);
    if (!bytes) return;
    if (audio_ && audio_->wake()) {
        // The stream reads bytes in place without copying, so bytes has to live until the load
        // returns; the 1 makes the load close the stream.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (chunk_ && Mix_PlayChannel(SdlAudio::kRecorderChannel, chunk_, 0) < 0) free_chunk();
        return;
    }
    // With no mixer the playback is only timed: a file of 1.5 s counts as playing for 1,500,000 us
    // from now.
    auto d = wav_duration(*bytes);
    silent_play_until_ = d ? now() + static_cast<long long>(*d * 1e6) : 0;
}

void SdlRecorder::stop_play() {
    free_chunk();
    silent_play_until_ = 0;
}

// A loaded chunk decides by its channel; without one the silent playback's end time does, and 0
// there means nothing is playing.
int SdlRecorder::is_playing() {
    if (chunk_) return playing_chunk() ? 1 : 0;
    return now() < silent_play_until_ ? 1 : 0;
}

int SdlRecorder::exists(const std::string& name) { return storage_->exists(name) ? 1 : 0; }

void SdlRecorder::remove(const std::string& name) { storage_->remove(name); }

std::optional<double> SdlRecorder::duration(const std::string& name) {
    auto bytes = storage_->read_all(name);
    if (!bytes) return std::nullopt;
    return wav_duration(*bytes);
}

}  // namespace db
