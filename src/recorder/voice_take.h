// A take of one digit for the family's voice, made into a clip of the pack: the silence
// at both ends cut off and its loudness brought to the other sounds'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {

// Below this (RMS of 10 ms, of full scale) nothing counts as heard: a quiet room.
inline constexpr double kHeardFloor = 0.006;

// The part of the samples from a little before the first sound to a little after the last,
// with short fades; nullopt when nothing in them rises above a quiet room.
std::optional<std::vector<int16_t>> trim_silence(const std::vector<int16_t>& samples, int rate);
// Brings the clip to the loudness of the app's own sounds. The one place that decides it.
void normalize_loudness(std::vector<int16_t>& samples, int rate);
// A recorder's take (a WAV file) as a clip of the pack (a WAV file), or "" when nothing
// was heard in it or it is no recording.
std::string digit_clip(const std::string& take);

}  // namespace db
