#include "langpacks/audio_files.h"

#include "core/game.h"

namespace db {

std::string get_ext(const std::string& path) {
    return path.size() <= 3 ? path : path.substr(path.size() - 3);
}

// The WAV and OGG players come with the voice packs; until then nothing plays.
void play_file(Game&, const std::string&) {}

}  // namespace db
