// Playing voice-pack audio files from storage, chosen by extension.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace db {
class Game;
// Plays "<code>/<name>" from storage once; a missing file or unknown extension plays nothing.
void play_file(Game& g, const std::string& path);
// The last three characters (the whole path when shorter); compared exactly.
std::string get_ext(const std::string& path);
void play_wav_file(Game& g, const std::string& path);
SoundHandle play_ogg_file(Game& g, const std::string& path);
// Releases a stream; the deferred call of play_ogg_file runs it.
void free_stream(Game& g, int stream);

// What the WAV reader takes from a file: the rate (its field's low 16 bits) and the
// samples as 16-bit mono. Empty samples: nothing to play.
struct WavPcm {
    int rate = 0;
    std::vector<int16_t> samples;
};
WavPcm read_wav_pcm(const std::string& bytes);
}  // namespace db
