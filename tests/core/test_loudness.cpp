// The loudness measure against figures of the standard it follows, and the levelling that
// every built-in sound and pack file goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/loudness.h"

namespace ln = db::loudness;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine of `peak_db` dBFS peak for `seconds`, appended to s.
void sine(std::vector<float>& s, int rate, double hz, double peak_db, double seconds) {
    const double a = std::pow(10.0, peak_db / 20.0);
    const size_t n = size_t(seconds * rate), at = s.size();
    for (size_t i = 0; i < n; ++i) s.push_back(float(a * std::sin(2 * kPi * hz * double(at + i) / rate)));
}
void silence(std::vector<float>& s, int rate, double seconds) { s.resize(s.size() + size_t(seconds * rate), 0.0f); }

double peak_db(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return 20 * std::log10(p);
}

}  // namespace

// BS.1770 tabulates the K-weighting for 48 kHz; the filters made for any rate give it there.
TEST(Loudness, KWeightingAt48kHzIsTheStandardsTable) {
    const ln::Biquad s = ln::k_shelf(48000), h = ln::k_highpass(48000);
    EXPECT_NEAR(s.b0, 1.53512485958697, 1e-8);
    EXPECT_NEAR(s.b1, -2.69169618940638, 1e-8);
    EXPECT_NEAR(s.b2, 1.19839281085285, 1e-8);
    EXPECT_NEAR(s.a1, -1.69065929318241, 1e-8);
    EXPECT_NEAR(s.a2, 0.73248077421585, 1e-8);
    EXPECT_EQ(h.b0, 1.0);
    EXPECT_EQ(h.b1, -2.0);
    EXPECT_EQ(h.b2, 1.0);
    EXPECT_NEAR(h.a1, -1.99004745483398, 1e-8);
    EXPECT_NEAR(h.a2, 0.99007225036621, 1e-8);
}

TEST(Loudness, MeasuresAsTheStandardAndGatesOutWhatDoesNotSound) {
    struct Case {
        const char* what;
        int rate;
        std::vector<float> s;
        double want, slack;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, int rate, auto make, double want, double slack = 0.1) {
        Case c{what, rate, {}, want, slack};
        make(c.s, rate);
        cases.push_back(std::move(c));
    };
    // A 1 kHz sine of -20 dBFS peak is -23 LUFS (mean square -3 dB; K-weighting's +0.69 dB
    // at 1 kHz against the -0.691 of the formula).
    add("1 kHz, -20 dBFS, 20 s", 48000, [](auto& s, int r) { sine(s, r, 1000, -20, 20); }, -23.0);
    add("the same at 22050 Hz", 22050, [](auto& s, int r) { sine(s, r, 1000, -20, 20); }, -23.0);
    add("the same at 44100 Hz", 44100, [](auto& s, int r) { sine(s, r, 1000, -20, 20); }, -23.0);
    // Silence after the tone is under the absolute gate.
    add("tone then silence", 48000, [](auto& s, int r) { sine(s, r, 1000, -20, 10), silence(s, r, 10); }, -23.0);
    // A part 20 dB down is under the relative gate: the mean of both would be -25.96.
    add("tone then a quiet tail", 48000,
        [](auto& s, int r) { sine(s, r, 1000, -20, 10), sine(s, r, 1000, -40, 10); }, -23.0);
    // A short sound: the RMS of its sounding part, not of the pause after it (-27.3); the
    // blocks across its end count in part.
    add("short tone then a pause", 48000, [](auto& s, int r) { sine(s, r, 1000, -20, 0.3), silence(s, r, 0.5); },
        -23.0, 0.2);
    add("a 20 ms click", 48000, [](auto& s, int r) { sine(s, r, 1000, -10, 0.02); }, -13.0);
    for (auto& c : cases) EXPECT_NEAR(ln::measure(c.s, c.rate), c.want, c.slack) << c.what;

    // The K-weighting hears a 4 kHz tone louder and a 100 Hz one quieter than 1 kHz.
    std::vector<float> lo, hi;
    sine(lo, 48000, 100, -20, 5);
    sine(hi, 48000, 4000, -20, 5);
    EXPECT_LT(ln::measure(lo, 48000), -23.5);
    EXPECT_GT(ln::measure(hi, 48000), -20.0);

    std::vector<float> none(48000, 0.0f);
    EXPECT_EQ(ln::measure(none, 48000), -INFINITY);
    EXPECT_EQ(ln::measure(std::vector<float>{}, 48000), -INFINITY);
    EXPECT_EQ(ln::gain_to_target_db(-INFINITY), 0.0);
    EXPECT_DOUBLE_EQ(ln::gain_to_target_db(ln::kTargetLufs - 12), 12.0);
}

// Quiet, loud and peaky sounds all end on the target, none past the peak ceiling.
TEST(Loudness, NormalizeReachesTheTargetUnderTheCeiling) {
    struct Case {
        const char* what;
        std::vector<float> s;
    };
    std::vector<Case> cases(4);
    cases[0].what = "a quiet tone";
    sine(cases[0].s, 48000, 440, -45, 2);
    cases[1].what = "a loud short beep";
    sine(cases[1].s, 48000, 880, -0.1, 0.4);
    // Sparse spikes over a quiet bed: the gain that brings it to the target would push the
    // spikes far past full scale, so they are limited.
    cases[2].what = "spikes over a quiet tone";
    sine(cases[2].s, 48000, 300, -40, 3);
    for (size_t i = 4000; i < cases[2].s.size(); i += 12000)
        for (size_t k = 0; k < 48; ++k) cases[2].s[i + k] += float(0.9 * std::sin(kPi * double(k) / 48));
    cases[3].what = "a 20 ms click";
    sine(cases[3].s, 48000, 2000, -30, 0.02);
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> s = c.s;
        const double got = ln::normalize(s, 48000);
        EXPECT_NEAR(got, ln::kTargetLufs, 0.1);
        EXPECT_NEAR(ln::measure(s, 48000), ln::kTargetLufs, 0.1);
        EXPECT_LE(peak_db(s), ln::kPeakCeilingDb + 1e-4);
        EXPECT_EQ(s.size(), c.s.size());
    }

    // 16-bit samples the same way, at a pack's rate.
    std::vector<float> f;
    sine(f, 22050, 500, -3, 0.6);
    std::vector<int16_t> s(f.size());
    for (size_t i = 0; i < f.size(); ++i) s[i] = int16_t(std::lround(f[i] * 32767));
    EXPECT_NEAR(ln::normalize(s, 22050), ln::kTargetLufs, 0.1);
    EXPECT_NEAR(ln::measure(std::span<const int16_t>(s), 22050), ln::kTargetLufs, 0.1);

    // Silence stays silence.
    std::vector<int16_t> quiet(1000, 0);
    EXPECT_EQ(ln::normalize(quiet, 22050), -INFINITY);
    EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));
}
