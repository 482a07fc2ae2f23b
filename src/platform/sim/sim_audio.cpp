/*
 * Makes no sound: each one becomes a Voice with a start frame and a length in frames, and whether
 * it still plays is worked out from the counter now_. play, play_pcm16 and stream_play compute the
 * length and pass the voice to start, which traces it and gives out the handle. update has to run
 * once per frame, since it alone moves now_.
 */
#include <cmath>

#include "platform/ogg.h"
#include "platform/sim/sim.h"

namespace db {

SimAudio::SimAudio(System& sys, const std::string& manifest) : sys_(sys) {
    // With exceptions off, malformed text gives a discarded value, which is no object, so no sound
    // is known and play returns 0.
    auto j = json::parse(manifest, nullptr, false);
    if (!j.is_object()) return;
    for (auto& [name, v] : j.items())
        if (v.is_object() && v.contains("seconds")) lengths_[name] = v["seconds"].get<double>();
}

void SimAudio::update() {
    // A 30-frame sound started at frame 10 plays through frame 39 and is dropped by the update
    // that reaches 40.
    ++now_;
    // Ended sounds are forgotten, so lookups by name stay as cheap as what is playing.
    for (auto it = voices_.begin(); it != voices_.end();)
        it = playing(it->second) ? std::next(it) : voices_.erase(it);
}

double SimAudio::length(const std::string& name) {
    auto it = lengths_.find(name);
    return it == lengths_.end() ? 0 : it->second;
}

SoundHandle SimAudio::start(Voice v, int prio) {
    SoundHandle h = next_++;
    // Traced before the move below empties v. Handles count up from 1, leaving 0 to mean nothing
    // was started.
    trace_line::sound(sys_, v.name, v.file, v.loop, prio, v.sample_rate);
    v.start = now_;
    voices_[h] = std::move(v);
    return h;
}

SoundHandle SimAudio::play(const std::string& name, int prio, bool loop) {
    auto it = lengths_.find(name);
    if (it == lengths_.end()) return 0;
    Voice v;
    v.name = name;
    v.loop = loop;
    // Part frames round up. The small subtraction absorbs floating-point error: at 60 frames a
    // second, a product of 30.0000000001 stays 30 frames instead of becoming 31.
    v.frames = static_cast<long long>(std::ceil(it->second * R - 1e-9));
    return start(std::move(v), prio);
}

bool SimAudio::is_playing(SoundHandle h) {
    auto it = voices_.find(h);
    return it != voices_.end() && playing(it->second);
}

bool SimAudio::is_playing_name(const std::string& name) {
    for (auto& [h, v] : voices_)
        if (v.name == name && playing(v)) return true;
    return false;
}

bool SimAudio::any_playing() {
    for (auto& [h, v] : voices_)
        if (playing(v)) return true;
    return false;
}

void SimAudio::trace_stop(const Voice& v) { trace_line::sound_stop(sys_, v.name, v.file); }

void SimAudio::stop(SoundHandle h) {
    auto it = voices_.find(h);
    if (it == voices_.end() || !playing(it->second)) return;
    trace_stop(it->second);
    voices_.erase(it);
}

void SimAudio::stop_name(const std::string& name) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.name == name && playing(it->second)) {
            trace_stop(it->second);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

void SimAudio::stop_all() {
    // One line stands for all the voices, written even when none plays; open streams stay open.
    trace_line::sound_stop_all(sys_);
    voices_.clear();
}

void SimAudio::set_gain(SoundHandle h, float gain) {
    auto it = voices_.find(h);
    if (it == voices_.end()) return;
    it->second.gain = gain;
    trace_line::gain(sys_, it->second.name.empty() ? it->second.file : it->second.name, gain);
}

void SimAudio::set_volume(float gain) {
    if (gain != volume_) trace_line::volume(sys_, gain);
    volume_ = gain;
}

SoundHandle SimAudio::play_pcm16(std::vector<int16_t> samples, int rate, const std::string& label) {
    if (samples.empty() || rate <= 0) return 0;
    Voice v;
    v.file = label;
    v.sample_rate = rate;
    // At 60 frames a second, 4001 samples at 8000 Hz come to 30.0075, so 31 frames.
    v.frames = static_cast<long long>(std::ceil(samples.size() * static_cast<double>(R) / rate - 1e-9));
    return start(std::move(v), 1);
}

int SimAudio::stream_open(const std::string& abs_path, const std::string& label) {
    // Only what the window app would play.
    auto bytes = read_playable_ogg(abs_path);
    if (!bytes) return 0;
    int id = next_stream_++;
    streams_[id] = {label, ogg_seconds_of(*bytes)};
    return id;
}

SoundHandle SimAudio::stream_play(int stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return 0;
    Voice v;
    v.file = it->second.first;
    v.stream = stream;
    v.frames = static_cast<long long>(std::ceil(it->second.second * R - 1e-9));
    return start(std::move(v), 1);
}

void SimAudio::stream_free(int stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end()) return;
    // Voices of this stream go without stop lines of their own; the single free line covers them.
    // Buffers and named sounds keep stream 0, which no stream has, as ids start at 1.
    for (auto v = voices_.begin(); v != voices_.end();)
        v = v->second.stream == stream ? voices_.erase(v) : std::next(v);
    trace_line::stream_free(sys_, it->second.first);
    streams_.erase(it);
}

SoundHandle SimAudio::last(const std::string& key) const {
    SoundHandle best = 0;
    // The map runs in rising handle order, so the last match is the newest.
    for (auto& [h, v] : voices_)
        if (v.name == key || v.file == key) best = h;
    return best;
}

double ogg_seconds_of(const std::string& b) {
    // The identification header names the rate; the last page's granule position the length.
    size_t id = b.find("\x01vorbis");
    // The rate follows the 7-byte marker, a 4-byte version and a channel byte: bytes 12 to 15.
    if (id == std::string::npos || id + 16 > b.size()) return 0;
    auto u32 = [&](size_t o) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[o + i]);
        return v;
    };
    uint32_t rate = u32(id + 12);
    size_t last = b.rfind("OggS");
    if (rate == 0 || last == std::string::npos || last + 14 > b.size()) return 0;
    // Little-endian, 8 bytes from offset 6 of the page, counting samples: 96000 at 48000 Hz gives
    // 2 seconds.
    uint64_t gran = 0;
    for (int i = 7; i >= 0; --i) gran = (gran << 8) | static_cast<unsigned char>(b[last + 6 + i]);
    return static_cast<double>(gran) / rate;
}

}  // namespace db
