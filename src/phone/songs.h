// The six songs of the song key, and the three routines everything asks them through.
#pragma once

#include "platform/platform.h"

namespace db {
class Game;
inline constexpr int kSongs = 6;
// True while any of snd_song1..snd_song6 plays, whoever started it.
bool song_is_playing(Game& g);
// Stops each song that plays; leaves the others alone.
void audio_stop_song(Game& g);
// Starts one song chosen at random, once, at priority 1; gives its handle.
SoundHandle audio_play_song(Game& g);
}  // namespace db
