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
// (its tag the first "data" from byte 26, no later than byte 2021, its size under 2^24),
// with a rate that reader takes (the low 16 bits of the field, not 0) and a whole sample.
bool wav_playable(const std::string& bytes);

// What the format chunk says.
struct WavFormat {
    int format = 0;    // 1: integer PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
};
std::optional<WavFormat> wav_format(const std::string& bytes);
// The samples of a 16-bit integer PCM WAV (of its first channel), as far as the file
// holds them; nullopt for any other file.
std::optional<std::vector<int16_t>> wav_samples(const std::string& bytes, WavFormat* format = nullptr);

}  // namespace db
