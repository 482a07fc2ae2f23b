/*
 * Runs the battery picture in two modes that share the frame. At rest a timer picks random frames
 * and rearms itself; a press starts a countdown, and on_update plays the table's beats as it
 * falls. When it reaches 0 the timer takes over again.
 */
#include "phone/obj_bat.h"

#include "core/util.h"
#include "phone/obj_signal.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr int kMaxWait = 150;
constexpr int kAnimation = 151;

// What the charging animation does at each step on its way down to 0.
struct Beat {
    int step;
    int frame;          // -1: no change of picture
    const char* sound;  // nullptr: none
};
constexpr Beat kBeats[] = {
    {149, -1, "snd_bat1"}, {134, 1, nullptr}, {119, 2, nullptr}, {104, 3, nullptr},
    {99, 4, nullptr},      {94, 3, nullptr},  {89, 4, nullptr},  {84, 3, nullptr},
    {79, 4, nullptr},      {69, -1, "snd_bat2"}, {64, 2, nullptr}, {49, 1, nullptr},
    {34, 0, nullptr},
};
}  // namespace

void obj_bat::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_battery");
    set_timer(t_flicker, g().irandom(kMaxWait));
    step = 0;
}

void obj_bat::on_timer(int n) {
    // A timer that fires during the charging is dropped without rearming, so on_update must
    // restart it at the end.
    if (n != t_flicker || step > 0) return;
    set_timer(t_flicker, g().irandom(kMaxWait));
    frame = g().irandom(2);
}

void obj_bat::on_press() {
    // Decremented before the table is read: the first update gives 150, the second 149, which
    // starts snd_bat1. Another press starts over.
    step = kAnimation;
    frame = 0;
}

void obj_bat::on_update() {
    if (step <= 0) return;
    --step;
    if (step == 0) {
        set_timer(t_flicker, g().irandom(kMaxWait));
        return;
    }
    for (const Beat& b : kBeats) {
        if (b.step != step) continue;
        if (b.frame >= 0) frame = b.frame;
        if (b.sound) audio_play_soun(g(), b.sound, 1, false);
    }
}

void obj_bat::draw() const {
    if (!status_bar_hidden(g())) draw_me_big(*this);
}

}  // namespace db
