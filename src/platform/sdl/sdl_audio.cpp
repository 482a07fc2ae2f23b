/*
 * Plays the game's sounds through SDL_mixer, or keeps a clock-based account of them when no device
 * was opened. The play calls for named sounds, raw samples and opened streams all end in start(),
 * which picks a channel, records an entry in playing_ and returns a handle, or 0 when nothing
 * started. open_ says that a device was obtained at construction and awake_ that it is open at
 * this moment: rest() closes it after a silence and wake() opens it again before decoding or
 * playing. update() has to be called regularly, since it preloads, frees finished sample sounds,
 * drops finished entries and lets the device rest.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/ogg.h"

namespace db {

SdlAudio::SdlAudio(const Assets& assets, System* sys, bool open_device)
    : assets_(assets), sys_(sys) {
    if (open_device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // Kept apart from open_, because the subsystem can be up while opening the device
            // fails, and the destructor must still shut it down then.
            sdl_audio_ = true;
            Mix_Init(MIX_INIT_OGG);
            // Mono, like every sound we ship: sounds load without conversion, in half the memory.
            if (Mix_OpenAudio(48000, AUDIO_S16SYS, 1, kBufferFrames) == 0) {
                open_ = true;
                // The device may have been granted another format than the one asked for. What is
                // read back here serves the length sums, the sample conversion and every
                // reopening.
                Mix_QuerySpec(&freq_, &format_, &channels_);
                opened();
            } else {
                log(std::string("audio: no device, staying silent: ") + Mix_GetError());
            }
        } else {
            log(std::string("audio: no audio subsystem, staying silent: ") + SDL_GetError());
        }
    }
    // Read with or without a device, since exists() and the clock-based timing depend on the
    // lengths.
    load_manifest();
}

SdlAudio::~SdlAudio() {
    // Halting comes first so that no channel is still reading a chunk, or a sample buffer in pcm_,
    // when these go.
    if (awake_) Mix_HaltChannel(-1);
    for (auto& p : pcm_) Mix_FreeChunk(p.chunk);
    for (auto& [id, s] : streams_) Mix_FreeChunk(s.chunk);
    for (auto& [n, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    if (awake_) Mix_CloseAudio();
    if (sdl_audio_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// The mixer's channels, made again each time the device opens.
void SdlAudio::opened() {
    // Closing the device loses its channels, so their number, the reserved one and the handle
    // table are all set up anew. Handle 0 in the table marks a channel on which no sound of ours
    // has started.
    awake_ = true;
    silent_since_ = -1;
    Mix_AllocateChannels(kChannels + 1);
    Mix_ReserveChannels(1);  // kRecorderChannel
    chan_handle_.assign(kChannels + 1, 0);
}

bool SdlAudio::wake() {
    if (!open_) return false;
    if (awake_) return true;
    // The format it had, exactly: the sounds already decoded are in it.
    if (Mix_OpenAudioDevice(freq_, format_, channels_, kBufferFrames, nullptr, 0) != 0) {
        log(std::string("audio: cannot open the device again: ") + Mix_GetError());
        return false;
    }
    // Counts only reopenings, not the opening in the constructor.
    ++reopened_;
    opened();
    return true;
}

// Closes the device once nothing has sounded for sleep_after_ seconds; a negative sleep_after_
// keeps it open. The silence is counted from the first call that notices it: with sleep_after_ at
// 5 and silence first seen at 12.0, a call at 16.9 does nothing and one at 17.0 closes. Any
// sounding channel, the recorder's included, starts the count over.
void SdlAudio::rest() {
    if (!awake_ || sleep_after_ < 0) return;
    if (Mix_Playing(-1) > 0) {
        silent_since_ = -1;
        return;
    }
    if (silent_since_ < 0) silent_since_ = now();
    if (now() - silent_since_ < sleep_after_) return;
    // An open device wakes its thread for every buffer, sounding or not.
    Mix_CloseAudio();
    awake_ = false;
    playing_.clear();
}

// Seconds until rest() may close the device, or -1 when no countdown is running. 0 means that the
// next rest() closes it unless something sounds by then.
double SdlAudio::sleeps_in() const {
    if (!awake_ || silent_since_ < 0 || sleep_after_ < 0) return -1;
    return std::max(0.0, sleep_after_ - (now() - silent_since_));
}

void SdlAudio::load_manifest() {
    json doc = json::parse(assets_.read(kSoundManifest).value_or(""), nullptr, false);
    // Parsing is told not to throw, so a missing manifest and a malformed one both end here, with
    // no sound known.
    if (doc.is_discarded()) {
        log(std::string("audio: no sound manifest ") + kSoundManifest);
        return;
    }
    // Several shapes are accepted, bare or wrapped in "sounds": {"hit": 0.4}, {"hit": {"seconds":
    // 0.4}} and [{"name": "hit", "seconds": 0.4}] all give hit a length of 0.4.
    if (doc.is_object() && doc.contains("sounds")) doc = doc["sounds"];
    auto add = [this](const std::string& name, const json& v) {
        if (name.empty()) return;
        double sec = 0;
        if (v.is_number())
            sec = v.get<double>();
        else if (v.is_object() && v.contains("seconds") && v["seconds"].is_number())
            sec = v["seconds"].get<double>();
        // An entry without a numeric length is still recorded, with 0, so exists() knows it;
        // without a device such a sound is over at once unless it loops.
        lengths_[name] = sec;
        // The manifest may name the file; else it is <name>.wav.
        if (v.is_object() && v.contains("file") && v["file"].is_string()) {
            std::string f = v["file"].get<std::string>();
            // Only a plain file name is taken. One with a separator or ".." is ignored, and the
            // sound falls back to <name>.wav.
            if (!f.empty() && f.find('/') == std::string::npos && f.find('\\') == std::string::npos &&
                f.find("..") == std::string::npos)
                files_[name] = f;
        }
    };
    if (doc.is_object()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) add(it.key(), it.value());
    } else if (doc.is_array()) {
        for (const auto& v : doc)
            if (v.is_object() && v.contains("name") && v["name"].is_string())
                add(v["name"].get<std::string>(), v);
    }
}

void SdlAudio::preload() {
    // Set before waking, so a device that fails to open does not make update() try again; chunk()
    // then loads each sound at its first play.
    preloaded_ = true;
    if (!wake()) return;
    for (const auto& [name, sec] : lengths_)
        if (sec <= kPreloadSeconds) chunk(name);
}

// Decoding needs the device open (the caller wakes it).
Mix_Chunk* SdlAudio::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    auto f = files_.find(name);
    std::string asset = "sounds/" + (f != files_.end() ? f->second : name + ".wav");
    // The mixer decodes into a buffer of its own; the file's bytes go with the call.
    const auto wav = assets_.read(asset);
    // A missing file passes through as null, so it and a failed decode share the log line below.
    // The 1 makes the mixer close rw itself.
    SDL_RWops* rw = wav ? SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())) : nullptr;
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!c) log("audio: cannot load " + asset);
    chunks_[name] = c;  // a failure is remembered too, and said once
    return c;
}

// A steady clock, so setting the system time neither ends a sound nor puts the device to sleep
// early.
double SdlAudio::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count();
}

double SdlAudio::chunk_seconds(const Mix_Chunk* c) const {
    if (!c) return 0;
    // Chunks are held in the device's format, so their bytes give the time: at 48000 Hz, mono, 16
    // bits, a frame is 2 bytes and 96000 bytes last 1 second.
    int frame_bytes = channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8);
    return static_cast<double>(c->alen) / (static_cast<double>(frame_bytes) * freq_);
}

bool SdlAudio::exists(const std::string& name) { return lengths_.count(name) > 0; }

double SdlAudio::length(const std::string& name) {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0 : it->second;
}

SoundHandle SdlAudio::start(Mix_Chunk* chunk, const std::string& name, int prio, bool loop,
                            double len) {
    Instance inst{name, prio, loop, -1, now(), len};
    if (open_) {
        if (!chunk || !wake()) return 0;
        int loops = loop ? -1 : 0;
        int ch = Mix_PlayChannel(-1, chunk, loops);
        if (ch < 0) {
            // Every channel busy: take the one of the lowest priority below ours, the
            // oldest of those.
            int victim = -1;
            // For example, with a new sound of priority 2 and channels holding handle 7 at
            // priority 1, handle 3 at 2 and handle 5 at 1, handle 3 is passed over and 5 replaces
            // 7 as the older. Handles only grow, so the smaller is the older. An equal priority is
            // never displaced; with no victim the new sound is dropped.
            for (int c = 0; c <= kChannels; ++c) {
                if (c == kRecorderChannel) continue;
                auto it = playing_.find(chan_handle_[c]);
                if (it == playing_.end() || !Mix_Playing(c)) continue;
                if (it->second.prio >= prio) continue;
                if (victim < 0) {
                    victim = c;
                    continue;
                }
                const Instance& v = playing_[chan_handle_[victim]];
                if (it->second.prio < v.prio ||
                    (it->second.prio == v.prio && chan_handle_[c] < chan_handle_[victim]))
                    victim = c;
            }
            if (victim < 0) return 0;
            Mix_HaltChannel(victim);
            ch = Mix_PlayChannel(victim, chunk, loops);
            if (ch < 0) return 0;
        }
        // Volume belongs to the channel and outlasts a sound, so a gain set for the previous one
        // would otherwise carry over.
        Mix_Volume(ch, MIX_MAX_VOLUME);
        inst.channel = ch;
        // The channel's former sound has finished or been displaced; its entry goes before the
        // channel is given to the new handle.
        playing_.erase(chan_handle_[ch]);
        chan_handle_[ch] = next_handle_;
    }
    playing_[next_handle_] = inst;
    return next_handle_++;
}

SoundHandle SdlAudio::play(const std::string& name, int prio, bool loop) {
    // Unknown names are refused before the device is considered, so this answer is the same with
    // and without one.
    if (!exists(name)) return 0;
    Mix_Chunk* c = nullptr;
    if (open_) {
        if (!wake()) return 0;
        c = chunk(name);
        if (!c) return 0;
    }
    return start(c, name, prio, loop, length(name));
}

bool SdlAudio::is_playing(SoundHandle h) {
    auto it = playing_.find(h);
    if (it == playing_.end()) return false;
    const Instance& in = it->second;
    // The handle must still own its channel: once another sound has taken it, the old handle reads
    // as finished even before update() removes its entry.
    if (open_) return awake_ && chan_handle_[in.channel] == h && Mix_Playing(in.channel);
    // Without a device the clock decides: a sound started at 10.0 with length 1.5 plays until
    // 11.5, a looping one until it is stopped.
    return in.loop || now() < in.start + in.len;
}

bool SdlAudio::is_playing_name(const std::string& name) {
    for (const auto& [h, in] : playing_)
        if (in.name == name && is_playing(h)) return true;
    return false;
}

bool SdlAudio::any_playing() {
    if (open_) return awake_ && Mix_Playing(-1) > 0;  // the recorder's channel too
    for (const auto& [h, in] : playing_)
        if (is_playing(h)) return true;
    return false;
}

void SdlAudio::stop(SoundHandle h) {
    // A stale handle ends here, so it cannot halt the sound that now uses its old channel.
    if (!is_playing(h)) return;
    if (open_) Mix_HaltChannel(playing_[h].channel);
    playing_.erase(h);
}

void SdlAudio::stop_name(const std::string& name) {
    // Handles are collected first because stop() erases from playing_, which would break a loop
    // running over it.
    std::vector<SoundHandle> hs;
    for (const auto& [h, in] : playing_)
        if (in.name == name) hs.push_back(h);
    for (auto h : hs) stop(h);
}

void SdlAudio::stop_all() {
    // Channels are halted one by one, since halting all at once would silence the recorder's too.
    // Sample buffers stay in pcm_ until the next update().
    if (awake_)
        for (int c = 0; c <= kChannels; ++c)
            if (c != kRecorderChannel) Mix_HaltChannel(c);
    playing_.clear();
}

void SdlAudio::set_gain(SoundHandle h, float gain) {
    if (!open_ || !is_playing(h)) return;
    // The added 0.5 rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90, not 89. The
    // gain lasts until start() gives the channel to another sound.
    Mix_Volume(playing_[h].channel,
               static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void SdlAudio::set_volume(float gain) {
    if (open_) Mix_MasterVolume(static_cast<int>(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

// The length recorded at the start, not the time left. A finished sound still answers until its
// entry is removed, then gives 0.
double SdlAudio::seconds(SoundHandle h) const {
    auto it = playing_.find(h);
    return it == playing_.end() ? 0 : it->second.len;
}

SoundHandle SdlAudio::play_pcm16(std::vector<int16_t> samples, int rate,
                                 const std::string& label) {
    if (samples.empty() || rate <= 0) return 0;
    double len = static_cast<double>(samples.size()) / rate;
    if (!open_) return start(nullptr, label, 1, false, len);
    if (!wake()) return 0;

    SDL_AudioStream* cvt =
        SDL_NewAudioStream(AUDIO_S16SYS, 1, rate, format_, static_cast<Uint8>(channels_), freq_);
    if (!cvt) {
        log(std::string("audio: cannot convert ") + label + ": " + SDL_GetError());
        return 0;
    }
    Pcm p;
    // The resampler holds back the last few milliseconds even when flushed: feed some
    // silence after the samples and cut the result to the samples' own length.
    const size_t n = samples.size();
    samples.resize(n + static_cast<size_t>(rate / 10 + 64), 0);
    bool ok = SDL_AudioStreamPut(cvt, samples.data(),
                                 static_cast<int>(samples.size() * sizeof(int16_t))) == 0 &&
              SDL_AudioStreamFlush(cvt) == 0;
    if (ok) {
        p.buf.resize(static_cast<size_t>(SDL_AudioStreamAvailable(cvt)));
        int got = SDL_AudioStreamGet(cvt, p.buf.data(), static_cast<int>(p.buf.size()));
        size_t frame_bytes = static_cast<size_t>(channels_) * (SDL_AUDIO_BITSIZE(format_) / 8);
        // Rounded to whole frames before turning into bytes, so no frame is split: 800 samples at
        // 16000 Hz on a 48000 Hz mono 16-bit device make 2400 frames, 4800 bytes. If the converter
        // gave less, the smaller size is kept.
        size_t want = static_cast<size_t>(static_cast<double>(n) * freq_ / rate + 0.5) * frame_bytes;
        p.buf.resize(std::min(want, got > 0 ? static_cast<size_t>(got) : 0));
    }
    SDL_FreeAudioStream(cvt);
    if (p.buf.empty()) return 0;
    // The chunk borrows the buffer instead of copying it, so the two stay together in pcm_ until
    // the sound is done.
    p.chunk = Mix_QuickLoad_RAW(p.buf.data(), static_cast<Uint32>(p.buf.size()));
    if (!p.chunk) return 0;
    p.handle = start(p.chunk, label, 1, false, chunk_seconds(p.chunk));
    // A sound that got no channel never enters pcm_, so update() would not free its chunk.
    if (!p.handle) {
        Mix_FreeChunk(p.chunk);
        return 0;
    }
    // The buffer lives in the list node, which never moves.
    pcm_.push_back(std::move(p));
    return pcm_.back().handle;
}

int SdlAudio::stream_open(const std::string& abs_path, const std::string& label) {
    // The runner judges a file by the same check, so its trace has no sound this refuses.
    auto bytes = read_playable_ogg(abs_path);
    if (!bytes) {
        log("audio: cannot open stream " + label);
        return 0;
    }
    Stream s;
    s.label = label;
    if (open_) {
        if (!wake()) return 0;
        // Decoded whole into a chunk: several may then play at once, unlike Mix_Music.
        s.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        if (!s.chunk) {
            log("audio: cannot open stream " + label);
            return 0;
        }
        s.len = chunk_seconds(s.chunk);
    }
    // Stream numbers are counted apart from sound handles: one stream can be played several times,
    // each time under a new handle.
    streams_[next_stream_] = s;
    return next_stream_++;
}

SoundHandle SdlAudio::stream_play(int stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return 0;
    return start(it->second.chunk, it->second.label, 1, false, it->second.len);
}

void SdlAudio::stream_free(int stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    // Several channels may be playing this one chunk, and each must stop before it is freed.
    // Mix_GetChunk also reports a channel's last chunk after it finished, hence the check for
    // playing. A sleeping device has no channels to halt.
    if (open_) {
        if (awake_)
            for (int c = 0; c <= kChannels; ++c)
                if (c != kRecorderChannel && Mix_GetChunk(c) == it->second.chunk && Mix_Playing(c))
                    Mix_HaltChannel(c);
        Mix_FreeChunk(it->second.chunk);
    }
    streams_.erase(it);
}

void SdlAudio::update() {
    // The first call returns without decoding anything; the second preloads, unless preload() was
    // already called.
    if (!preloaded_ && ++updates_ == 2) preload();
    // Sounds made from samples are freed here, on the app thread, once their channel is
    // done with them (stopped, finished or taken over).
    for (auto it = pcm_.begin(); it != pcm_.end();) {
        if (!is_playing(it->handle)) {
            // The chunk goes before its list entry, whose buffer it points into.
            Mix_FreeChunk(it->chunk);
            it = pcm_.erase(it);
        } else {
            ++it;
        }
    }
    // Finished sounds are otherwise removed only when their channel is reused or the device rests,
    // and without a device neither happens.
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (!is_playing(it->first))
            it = playing_.erase(it);
        else
            ++it;
    }
    rest();
}

}  // namespace db
