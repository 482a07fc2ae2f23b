/*
 * Turns a key press into a shake and a sound chosen by app.snd_mode; the mode's stepping and
 * storing are separate calls.
 */
#include "phone/sound_modes.h"

#include "core/game.h"
#include "core/util.h"
#include "phone/obj_btn.h"
#include "phone/voice_routing.h"

namespace db {

int next_snd_mode(int m) {
    switch (m) {
        case 0: return 2;
        case 2: return 1;
        // Mode 1 and any unknown value lead to 0.
        default: return 0;
    }
}

// Writes only the file; app.snd_mode stays as it is.
void store_snd_mode(Game& g, int m) {
    Ini ini(g, "mod.ini");
    ini.write_real("main", "mode", m);
}

void play_note(Game& g, int digit) { snd(g, "snd_note" + std::to_string(digit == 0 ? 10 : digit)); }

void play_button(obj_btn& key, int digit) {
    Game& g = key.g();
    key.ang = 10;
    const std::string d = std::to_string(digit);
    switch (g.app.snd_mode) {
        case 0: play_note(g, digit); break;
        case 1: snd(g, "snd_" + d); break;
        // For digit 5 this passes "en_5", whose prefix audio_play_soun strips to find the current
        // language's clip.
        case 2: audio_play_soun(g, "en_" + d, 1, false); break;
        default: break;
    }
}

}  // namespace db
