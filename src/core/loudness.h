// How loud a mono sound is, and the gain that brings it to the one level every sound of the
// app plays at. Plain arithmetic on samples, no SDL: the sound generator, the pack maker and
// the app (a recording made into a voice pack) all level their sounds with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace db::loudness {

// The level every built-in sound and voice-pack file is brought to, in LUFS.
inline constexpr double kTargetLufs = -18.0;
// No sample is louder than this once levelled, in dBFS: room for 16-bit rounding and the
// mixer's resampling.
inline constexpr double kPeakCeilingDb = -1.0;
// Sounds at least this long are measured as EBU R128 integrated loudness (400 ms blocks);
// shorter ones as the K-weighted RMS of their sounding part (20 ms blocks, the same gates).
inline constexpr double kLongSeconds = 1.0;

// Loudness in LUFS; -infinity for a sound with nothing above the -70 LUFS gate.
double measure(std::span<const float> mono, int rate);
double measure(std::span<const int16_t> mono, int rate);

// The gain in dB that brings a sound of this loudness to kTargetLufs (0 for silence).
double gain_to_target_db(double lufs);

// Brings the sound to kTargetLufs, limiting the peaks that the gain would push past
// kPeakCeilingDb (float samples at full scale 1.0). Gives the loudness it ended at.
double normalize(std::vector<float>& mono, int rate);
// The same for 16-bit samples, rounded back to 16 bits.
double normalize(std::vector<int16_t>& mono, int rate);

// The K-weighting filter's two biquads at a sample rate, as b0 b1 b2 a1 a2 (a0 = 1).
struct Biquad {
    double b0, b1, b2, a1, a2;
};
Biquad k_shelf(int rate);
Biquad k_highpass(int rate);

}  // namespace db::loudness
