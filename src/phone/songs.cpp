/*
 * Keeps no record of the current song: queries and stops go by sound name, and the handle of a
 * started song goes to the caller.
 */
#include "phone/songs.h"

#include "core/game.h"
#include "core/util.h"

namespace db {

namespace {
std::string song_name(int v) { return "snd_song" + std::to_string(v); }
}  // namespace

bool song_is_playing(Game& g) {
    for (int v = 1; v <= kSongs; ++v)
        if (g.p.audio->is_playing_name(song_name(v))) return true;
    return false;
}

void audio_stop_song(Game& g) {
    for (int v = 1; v <= kSongs; ++v)
        if (g.p.audio->is_playing_name(song_name(v))) g.p.audio->stop_name(song_name(v));
}

// Does not stop a song already playing.
SoundHandle audio_play_song(Game& g) {
    // The + 1 fits the names' numbering: a draw of 0 gives snd_song1.
    int v = g.irandom(kSongs - 1) + 1;
    sd(g, "Chosen song is = " + std::to_string(v));
    return g.p.audio->play(song_name(v), 1, false);
}

}  // namespace db
