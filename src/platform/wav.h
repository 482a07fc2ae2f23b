// Plain 16-bit PCM WAV files: the recorder's file form and the sim's silent recordings,
// and the check that a downloaded voice-pack file is a whole one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {

std::string wav_bytes(const std::vector<int16_t>& samples, int rate, int channels = 1);
// Length in seconds from a canonical or chunked RIFF/WAVE header; nullopt when not a WAV.
std::optional<double> wav_duration(const std::string& bytes);
// A WAV file the app's pack reader plays whole: a RIFF/WAVE file with a format chunk and
// a non-empty data chunk that fits in the file, found where that reader looks for it
// (its tag the first "data" from byte 26, no later than byte 2021, its size under 2^24).
bool wav_playable(const std::string& bytes);

}  // namespace db
