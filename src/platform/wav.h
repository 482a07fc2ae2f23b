// Plain 16-bit PCM WAV files: the recorder's file form and the sim's silent recordings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {

std::string wav_bytes(const std::vector<int16_t>& samples, int rate, int channels = 1);
// Length in seconds from a canonical or chunked RIFF/WAVE header; nullopt when not a WAV.
std::optional<double> wav_duration(const std::string& bytes);

}  // namespace db
