/*
 * Toggles a random song and wiggles the key while one plays; a while after a start, the timer puts
 * a random phone-book entry's index and first digit into the app state.
 */
#include "phone/obj_btn_play.h"

#include "core/util.h"
#include "phone/songs.h"

namespace db {

namespace {
constexpr float kSongGain = 0.7f;
constexpr int kHintDelay = 20;
}  // namespace

void obj_btn_play::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_play_key");
}

void obj_btn_play::action(int n) {
    if (n != a_press) return;
    if (song_is_playing(g())) {
        audio_stop_song(g());
        return;
    }
    SoundHandle h = audio_play_song(g());
    g().p.audio->set_gain(h, kSongGain);
    set_timer(t_hint, kHintDelay);
}

void obj_btn_play::on_timer(int n) {
    if (n != t_hint) return;
    AppState& a = app();
    // Without this an empty book would make the bound below -1 and leave no entry to index.
    if (a.phones.empty()) return;
    g().randomize();
    a.animal = g().irandom(static_cast<int>(a.phones.size()) - 1);
    // The first digit as text: 4711 gives "4".
    a.numb = std::to_string(a.phones[a.animal]).substr(0, 1);
    a.cnt = 1;
}

void obj_btn_play::on_update() {
    if (song_is_playing(g())) {
        step = wiggle_step(step);
        angle = wiggle_angle(step);
    } else {
        angle = 0;
    }
}

void obj_btn_play::on_screen_leave() { audio_stop_song(g()); }

}  // namespace db
