#include "core/loudness.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace db::loudness {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kAbsoluteGate = -70.0;  // LUFS
constexpr double kRelativeGate = -10.0;  // LU below the mean of the blocks past the absolute gate
constexpr double kLookAheadSeconds = 0.002;
constexpr double kReleaseSeconds = 0.05;

double block_lufs(double mean_square) { return -0.691 + 10.0 * std::log10(mean_square); }

struct Filter {
    Biquad c;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double step(double x) {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

template <class T>
double measure_scaled(std::span<const T> s, int rate, double scale) {
    constexpr double kSilent = -std::numeric_limits<double>::infinity();
    if (rate <= 0 || s.empty()) return kSilent;
    Filter shelf{k_shelf(rate)}, hp{k_highpass(rate)};
    // Running sums of the K-weighted squares, so every block is one subtraction.
    std::vector<double> sum(s.size() + 1, 0.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double y = hp.step(shelf.step(double(s[i]) * scale));
        sum[i + 1] = sum[i] + y * y;
    }
    const bool integrated = double(s.size()) >= kLongSeconds * rate;
    const size_t block =
        std::max<size_t>(1, size_t(std::lround((integrated ? 0.4 : 0.02) * rate)));
    const size_t step = std::max<size_t>(1, block / 4);  // 75 % overlap
    std::vector<double> blocks;
    if (s.size() < block) {
        blocks.push_back(sum.back() / double(s.size()));
    } else {
        for (size_t at = 0; at + block <= s.size(); at += step)
            blocks.push_back((sum[at + block] - sum[at]) / double(block));
    }
    auto gated_mean = [&](double gate) {
        double total = 0;
        size_t n = 0;
        for (double z : blocks)
            if (z > 0 && block_lufs(z) > gate) total += z, ++n;
        return n ? total / double(n) : 0.0;
    };
    const double loud = gated_mean(kAbsoluteGate);
    if (loud <= 0) return kSilent;
    const double mean = gated_mean(block_lufs(loud) + kRelativeGate);
    return block_lufs(mean > 0 ? mean : loud);
}

// Scales every sample by a gain that dips smoothly wherever a sample would pass the ceiling:
// the dip starts a look-ahead before the peak and recovers over the release time.
void limit(std::vector<float>& s, int rate, double ceiling) {
    std::vector<double> need(s.size(), 1.0);
    bool any = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const double a = std::fabs(double(s[i]));
        if (a > ceiling) need[i] = ceiling / a, any = true;
    }
    if (!any) return;
    const long n = long(s.size());
    const long r = std::max(1L, std::lround(kLookAheadSeconds * rate));
    // The least need within r of each sample (a sliding minimum)...
    std::vector<double> least(s.size());
    std::deque<long> q;
    for (long i = 0, j = 0; i < n; ++i) {
        for (; j < n && j <= i + r; ++j) {
            while (!q.empty() && need[size_t(q.back())] >= need[size_t(j)]) q.pop_back();
            q.push_back(j);
        }
        while (q.front() < i - r) q.pop_front();
        least[size_t(i)] = need[size_t(q.front())];
    }
    // ...averaged over the same reach: every term of the average near a peak is at most that
    // peak's need, so the smoothed gain still holds it under the ceiling.
    std::vector<double> acc(s.size() + 1, 0.0);
    for (size_t i = 0; i < s.size(); ++i) acc[i + 1] = acc[i] + least[i];
    const double release = 1.0 - std::exp(-1.0 / (kReleaseSeconds * rate));
    double gain = 1.0;
    for (long i = 0; i < n; ++i) {
        const long lo = std::max(0L, i - r), hi = std::min(n - 1, i + r);
        const double smooth = (acc[size_t(hi + 1)] - acc[size_t(lo)]) / double(hi - lo + 1);
        gain = std::min(smooth, gain + (1.0 - gain) * release);
        s[size_t(i)] = float(double(s[size_t(i)]) * gain);
    }
}

}  // namespace

Biquad k_shelf(int rate) {
    // The high shelf of BS.1770's K-weighting, from its analog prototype, so that any rate
    // gets the filter the standard tabulates for 48 kHz.
    const double f0 = 1681.974450955533, gain_db = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gain_db / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad k_highpass(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double measure(std::span<const float> mono, int rate) { return measure_scaled(mono, rate, 1.0); }

double measure(std::span<const int16_t> mono, int rate) {
    return measure_scaled(mono, rate, 1.0 / 32768.0);
}

double gain_to_target_db(double lufs) { return std::isfinite(lufs) ? kTargetLufs - lufs : 0.0; }

double normalize(std::vector<float>& mono, int rate) {
    const double first = measure(mono, rate);
    if (!std::isfinite(first)) return first;
    const double ceiling = std::pow(10.0, kPeakCeilingDb / 20.0);
    // Limiting takes back some of the gain; raise it until the limited sound is on target.
    double gain_db = gain_to_target_db(first), reached = first;
    std::vector<float> out;
    for (int round = 0; round < 12; ++round) {
        const float g = float(std::pow(10.0, gain_db / 20.0));
        out = mono;
        for (float& v : out) v *= g;
        limit(out, rate, ceiling);
        reached = measure(out, rate);
        const double miss = kTargetLufs - reached;
        if (std::fabs(miss) < 0.05 || gain_db > 40.0) break;
        gain_db += miss;
    }
    mono = std::move(out);
    return reached;
}

double normalize(std::vector<int16_t>& mono, int rate) {
    std::vector<float> f(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) f[i] = float(mono[i]) / 32768.0f;
    normalize(f, rate);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = int16_t(std::lround(std::clamp(double(f[i]) * 32768.0, -32767.0, 32767.0)));
    return measure(std::span<const int16_t>(mono), rate);
}

}  // namespace db::loudness
