// 16-bit PCM WAV files: what soundgen writes, what espeak-ng hands back, what --table reads.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Wav {
    int format = 0;    // 1 = PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;  // interleaved if channels > 1
};

// Parses a RIFF/WAVE image. A data chunk whose size runs past the end (a streamed header)
// is taken as the rest of the bytes. Returns an error text, empty on success.
std::string parse_wav(const std::string& bytes, Wav& out);
std::string read_wav(const std::filesystem::path& path, Wav& out);
void write_wav(const std::filesystem::path& path, const std::vector<int16_t>& mono, int rate);
