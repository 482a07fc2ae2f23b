/*
 * A digit key with three outcomes: with no song it types and sounds its digit, during a song the
 * hinted digit types silently, and any other digit plays a note. The hint is shared through the
 * app state, so typing it on one key sets another wiggling.
 */
#include "phone/obj_btn.h"

#include "core/util.h"
#include "phone/obj_dialer.h"
#include "phone/songs.h"
#include "phone/sound_modes.h"

namespace db {

void obj_btn::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_key");
}

bool obj_btn::hinted() const {
    return std::to_string(numb) == app().numb && app().cnt <= 3 && song_is_playing(g());
}

void obj_btn::on_update() {
    if (hinted()) {
        step = wiggle_step(step);
        angle = wiggle_angle(step);
    } else {
        angle = 0;
    }
}

void obj_btn::action(int n) {
    if (n != a_press) return;
    obj_dialer* dialer = g().first<obj_dialer>();
    const std::string d = std::to_string(numb);
    if (!song_is_playing(g())) {
        if (dialer) dialer->str += d;
        play_button(*this, numb);
        return;
    }
    AppState& a = app();
    if (d == a.numb && a.cnt <= 3) {
        // The hinted digit types silently and moves the hint on.
        if (dialer) dialer->str += d;
        ang = 10;
        ++a.cnt;
        // Matches no key, so the hint stays off unless a next digit is found. With number 407 and
        // cnt now 2, the hint becomes "0".
        a.numb = "-1";
        if (a.cnt < 4 && a.animal >= 0 && a.animal < static_cast<int>(a.phones.size())) {
            const std::string number = std::to_string(a.phones[a.animal]);
            if (a.cnt <= static_cast<int>(number.size())) a.numb = number.substr(a.cnt - 1, 1);
        }
        return;
    }
    ang = 10;
    play_note(g(), numb);
}

// The shake of a pressed key, over the hint's wiggle.
void obj_btn::on_end_update() {
    obj_btn_dummy2::on_end_update();
    if (ang > 0) {
        // Swings 10, -9, 8 and so on down to -1; then one zero, and ang rests at -1, leaving the
        // wiggle's angle alone.
        angle = (ang % 2) ? -ang : ang;
        --ang;
    } else if (ang > -1) {
        angle = 0;
        ang = -1;
    }
    // Digits 1 to 9 use frames 0 to 8, and 0 comes last.
    frame = numb == 0 ? 9 : numb - 1;
}

void obj_btn::draw() const { draw_me_big(*this); }

}  // namespace db
