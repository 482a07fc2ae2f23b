/*
 * Simulates touch input, the sound recorder, the ad banner and push reports without devices. Input
 * and push reports collect until a poll hands them over. The recorder counts time in frames, which
 * update advances, and takes its samples from a looped buffer, so results don't depend on the
 * machine's speed. Recorder and banner calls leave trace lines through sys_.
 */
#include <algorithm>
#include <cmath>

#include "platform/sim/sim.h"
#include "platform/wav.h"

namespace db {

// ---- input -------------------------------------------------------------------------------

void SimInput::poll(InputFrame& out) {
    out = cur_;
    // Presses and releases last for one poll, while down and the position persist. A tap that
    // starts and ends between two polls arrives with both flags set and down false.
    for (auto& f : cur_.f) f.pressed = f.released = false;
    cur_.back = cur_.space = cur_.paused = cur_.close = cur_.resized = false;  // away stays
    cur_.keys.clear();
}

void SimInput::down(int f, float x, float y) {
    if (f < 0 || f > 4) return;
    cur_.f[f].down = true;
    cur_.f[f].pressed = true;
    cur_.f[f].x = x;
    cur_.f[f].y = y;
}

void SimInput::move(int f, float x, float y) {
    if (f < 0 || f > 4) return;
    cur_.f[f].x = x;
    cur_.f[f].y = y;
}

void SimInput::up(int f) {
    if (f < 0 || f > 4) return;
    cur_.f[f].down = false;
    cur_.f[f].released = true;
}

void SimInput::up(int f, float x, float y) {
    move(f, x, y);
    up(f);
}

// ---- recorder ------------------------------------------------------------------------------

void SimRecorder::trace(const char* op, const std::string& file) { trace_line::rec(sys_, op, file); }

void SimRecorder::set_microphone(bool present, std::vector<int16_t> heard, int rate) {
    mic_ = present;
    heard_ = std::move(heard);
    // Tests the member, since the parameter has been moved from.
    heard_rate_ = heard_.empty() || rate <= 0 ? 8000 : rate;
    heard_at_ = 0;
}

std::vector<int16_t> SimRecorder::heard(size_t at, size_t n) const {
    // Silence at a low rate, so that it stays small.
    if (heard_.empty()) return std::vector<int16_t>(n, 0);
    // The buffer repeats: with 3 samples, at 2 and n 4 read indexes 2, 0, 1, 2. The return above
    // also keeps the modulo from dividing by zero.
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = heard_[(at + i) % heard_.size()];
    return out;
}

void SimRecorder::start_rec(const std::string& name) {
    trace("start_rec", name);
    recording_ = true;
    rec_file_ = name;
    rec_start_ = now_;
    level_ = 0;
}

void SimRecorder::update() {
    // Counts even when nothing records, because playback ends are set on the same clock.
    ++now_;
    if (!recording_ || heard_.empty()) return;
    // The loudest of what was heard in the frame just ended.
    const auto frame_at = [&](long long f) {
        // Boundaries are computed from the start of the recording, so rounding neither skips nor
        // repeats samples. At 8000 Hz and, say, 60 frames a second they fall at 133, 266 and 400.
        return static_cast<size_t>(f * heard_rate_ / R);
    };
    const size_t from = frame_at(now_ - 1 - rec_start_), to = frame_at(now_ - rec_start_);
    int peak = 0;
    for (int16_t v : heard(heard_at_ + from, to - from)) peak = std::max(peak, std::abs(static_cast<int>(v)));
    level_ = static_cast<float>(peak) / 32768.0f;
}

void SimRecorder::stop_rec() {
    trace("stop_rec", rec_file_);
    if (!recording_) return;
    recording_ = false;
    level_ = 0;
    // A preset length replaces the measured one for a single recording; -1 means none is set.
    double secs = next_seconds_ >= 0 ? next_seconds_ : (now_ - rec_start_) / static_cast<double>(R);
    next_seconds_ = -1;
    secs = std::min(secs, 300.0);  // like the real recorder, which stops growing at 300 s
    const size_t n = static_cast<size_t>(std::lround(secs * heard_rate_));
    // No microphone: the recording is silence, as on a desktop without one.
    std::vector<int16_t> samples = mic_ ? heard(heard_at_, n) : std::vector<int16_t>(n, 0);
    // The next recording goes on where this one ended: with 30000 samples heard and 20000 taken
    // each time, starts are 0, 20000, 10000.
    if (!heard_.empty()) heard_at_ = (heard_at_ + n) % heard_.size();
    st_.write(rec_file_, wav_bytes(samples, heard_rate_));
}

void SimRecorder::start_play(const std::string& name) {
    trace("start_play", name);
    auto d = duration(name);
    if (!d) return;
    playing_ = true;
    // Rounds up to whole frames; the small subtraction keeps a product such as 30.0000000001 at 30
    // instead of 31.
    play_end_ = now_ + static_cast<long long>(std::ceil(*d * R - 1e-9));
}

void SimRecorder::stop_play() {
    trace("stop_play", "");
    playing_ = false;
}

int SimRecorder::exists(const std::string& name) { return st_.exists(name) ? 1 : 0; }

void SimRecorder::remove(const std::string& name) {
    trace("delete", name);
    st_.remove(name);
}

std::optional<double> SimRecorder::duration(const std::string& name) {
    auto b = st_.read_all(name);
    if (!b) return std::nullopt;
    return wav_duration(*b);
}

// ---- banner ------------------------------------------------------------------------------

void SimBanner::create(const std::string& unit, int size_type) {
    unit_ = unit;
    size_ = size_type;
    trace_line::banner_create(sys_, unit, size_type);
}

void SimBanner::move(int x, int y) {
    trace_line::banner_move(sys_, x, y);
}

// Sizes are given at 160 dpi, so at 240 dpi a 320 by 50 banner becomes 480 by 75 pixels.
int SimBanner::width() { return static_cast<int>(std::lround((size_ == 3 ? 468 : 320) * dpi_ / 160)); }
int SimBanner::height() { return static_cast<int>(std::lround((size_ == 3 ? 60 : 50) * dpi_ / 160)); }

// ---- push --------------------------------------------------------------------------------

void SimPush::poll(std::vector<PushReport>& out) {
    // Appends to out in order of arrival and empties the queue, so a report is delivered once.
    while (!pending_.empty()) {
        out.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
}

}  // namespace db
