#include "recorder/voice_take.h"

#include <algorithm>
#include <cmath>

#include "core/loudness.h"
#include "langpacks/family_pack.h"
#include "platform/wav.h"

namespace db {

namespace {
constexpr double kSoundAbove = 0.05;                   // a sound: within 26 dB of the loudest
constexpr double kKeepBefore = 0.03, kKeepAfter = 0.12;   // seconds kept around it
constexpr double kEdgeFade = 0.005;
}  // namespace

std::optional<std::vector<int16_t>> trim_silence(const std::vector<int16_t>& s, int rate) {
    if (rate <= 0 || s.empty()) return std::nullopt;
    const size_t win = std::max(1, rate / 100);
    std::vector<double> rms;
    for (size_t at = 0; at < s.size(); at += win) {
        const size_t end = std::min(s.size(), at + win);
        double sum = 0;
        for (size_t i = at; i < end; ++i) sum += static_cast<double>(s[i]) * s[i];
        rms.push_back(std::sqrt(sum / static_cast<double>(end - at)) / 32768.0);
    }
    const double loudest = *std::max_element(rms.begin(), rms.end());
    if (loudest < kHeardFloor) return std::nullopt;
    const double level = std::max(kHeardFloor, loudest * kSoundAbove);
    size_t first = 0, last = rms.size() - 1;
    while (rms[first] < level) ++first;
    while (rms[last] < level) --last;
    const size_t before = static_cast<size_t>(kKeepBefore * rate), after = static_cast<size_t>(kKeepAfter * rate);
    const size_t from = first * win > before ? first * win - before : 0;
    size_t to = std::min(s.size(), (last + 1) * win + after);
    to = std::min(to, from + static_cast<size_t>(kMaxClipSeconds * rate));
    std::vector<int16_t> out(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to));
    const size_t fade = std::min(out.size() / 2, static_cast<size_t>(kEdgeFade * rate));
    for (size_t i = 0; i < fade; ++i) {
        const double k = static_cast<double>(i) / static_cast<double>(fade);
        out[i] = static_cast<int16_t>(out[i] * k);
        out[out.size() - 1 - i] = static_cast<int16_t>(out[out.size() - 1 - i] * k);
    }
    return out;
}

// The level every built-in sound and pack file has, with the peaks held under its ceiling.
void normalize_loudness(std::vector<int16_t>& s, int rate) { loudness::normalize(s, rate); }

std::string digit_clip(const std::string& take) {
    WavFormat f;
    auto samples = wav_samples(take, &f);
    if (!samples) return "";
    // The pack plays at most 48 kHz: a faster microphone is halved until it fits. A take
    // slower than the pack plays is no recording of ours.
    if (f.rate < kMinClipRate) return "";
    while (f.rate > kMaxClipRate) {
        for (size_t i = 0; i + 1 < samples->size(); i += 2)
            (*samples)[i / 2] = static_cast<int16_t>(((*samples)[i] + (*samples)[i + 1]) / 2);
        samples->resize(samples->size() / 2);
        f.rate /= 2;
    }
    auto clip = trim_silence(*samples, f.rate);
    if (!clip) return "";
    normalize_loudness(*clip, f.rate);
    return wav_bytes(*clip, f.rate);
}

}  // namespace db
