// The three sound modes of the number keys: 0 notes, 1 the digit's own sound, 2 the
// spoken digit in the current voice language.
#pragma once

namespace db {
class Game;
class obj_btn;
// The mode after m when the mode key is pressed: 0 -> 2 -> 1 -> 0.
int next_snd_mode(int m);
// Keeps the mode for the next run in mod.ini.
void store_snd_mode(Game& g, int m);
// A keypad note: digits 1..9 give notes 1..9, digit 0 note 10.
void play_note(Game& g, int digit);
// Shakes the key and plays the digit's sound of the current mode.
void play_button(obj_btn& key, int digit);
}  // namespace db
