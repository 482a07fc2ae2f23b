// Playing voice-pack audio files from storage, chosen by extension.
#pragma once

#include <string>

#include "platform/platform.h"

namespace db {
class Game;
// Plays "<code>/<name>" from storage once; a missing file or unknown extension plays nothing.
void play_file(Game& g, const std::string& path);
std::string get_ext(const std::string& path);
}  // namespace db
