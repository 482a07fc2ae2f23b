// Voice routing: whether a sound is a voice clip, and where a clip comes from in the
// current voice language (a built-in sound for English, a pack file otherwise).
#pragma once

#include <string>

namespace db {
class Game;
// A voice clip has "_" as its third character ("en_5"); its key is the rest ("5").
bool is_voice_clip(const std::string& name);
// Plays a sound, or a voice clip in the current language (then once, whatever is asked).
void audio_play_soun(Game& g, const std::string& name, int prio, bool loop);
// Plays the clip with this key in the current language.
void play_color_sound(Game& g, const std::string& key);
// The pack file a clip key plays from: "<code>/<key>.wav" when it exists, else the .ogg;
// "" for the built-in language.
std::string color_sound_path(Game& g, const std::string& key);
}  // namespace db
