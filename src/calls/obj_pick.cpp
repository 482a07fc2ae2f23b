/*
 * Takes an incoming call from ringing to an answer or a refusal. The slide, the icon taps and the
 * timers all end in action: answering replaces this element with obj_btn_hang in the same room,
 * while declining leaves through after_call. Because an answer destroys the element, code that
 * goes on after action checks alive first.
 */
#include "calls/obj_pick.h"

#include <algorithm>
#include <cmath>

#include "calls/obj_btn_hang.h"
#include "core/util.h"
#include "parents/obj_bedtime.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
const char* const kRecording = "1.dat";
constexpr double kGlide = 0.8, kSnap = 3;
constexpr float kIconReach = 50;
constexpr int kPickUpWait = 15;

void stop_recording(Game& g) {
    g.p.rec->stop_play();
}
}  // namespace

void obj_pick::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_pick");
    depth = layer::call_controls;
    dx = 0;
    shift = g().room_w() / 3.5;
    audio_play_soun(g(), "snd_incoming", 1, true);
    set_timer(t_no_answer, 15 * R);
}

// Answering destroys the slider without leaving the room, so the looping ring is stopped here as
// well.
void obj_pick::on_destroy() { g().p.audio->stop_name("snd_incoming"); }

// Every way off this screen already stops the ring; this covers any other (nothing of
// the call may go on ringing over the phone).
void obj_pick::on_screen_leave() {
    g().p.audio->stop_name("snd_incoming");
    if (g().p.rec->is_playing()) stop_recording(g());
}

void obj_pick::on_update() {
    const double W = g().room_w();
    // The slide lasts while the finger that began it stays down and within a band around y;
    // down_at_ lets a lift since the press be noticed.
    if (down && !lifted_since(down_by, down_at_) && std::fabs(g().mdy(down_by) - y) < kvo(g(), 40)) {
        // Taking off sx keeps the knob from jumping to the finger at the press.
        dx = std::clamp(g().mdx(down_by) - (x + sx), -W / 3, W / 3);
    } else {
        // A finger that leaves the band, or lifts unseen, ends the slide as a release would.
        if (down) {
            down = 0;
            action(a_slide_end);
            if (!alive) return;
        }
        down = 0;
        // The knob glides home by a fifth of its offset per update: 100, 80, 64 and so on, until
        // under 3 it snaps to 0.
        dx *= kGlide;
        if (std::fabs(dx) < kSnap) dx = 0;
    }
    step = wiggle_step(step);
}

void obj_pick::on_press() {
    down = 1;
    down_by = press_by;
    down_at_ = g().frame_no();
    sx = g().mdx(press_by) - x;
}

void obj_pick::on_press_any() {
    const float px = g().mdx(gpress_by), py = g().mdy(gpress_by);
    const float ax = static_cast<float>(x - shift), rx = static_cast<float>(x + shift);
    if (std::hypot(px - ax, py - y) < kIconReach) action(a_answer);
    // An answer has destroyed this element, so the same press must not go on to decline.
    if (!alive) return;
    if (std::hypot(px - rx, py - y) < kIconReach) action(a_decline);
}

void obj_pick::on_release_any() {
    if (down) {
        down = 0;
        action(a_slide_end);
    }
}

void obj_pick::on_timer(int n) {
    Game& gm = g();
    switch (n) {
        case t_no_answer:
            // The unanswered call goes one of three ways: the goodnight is answered at once, a
            // recording is played after the click and a short wait, and with neither the phone
            // returns to its main room.
            gm.p.audio->stop_all();
            // The goodnight call picks itself up and says goodnight all the same.
            if (goodnight_call(gm)) {
                action(a_answer);
                break;
            }
            audio_play_soun(gm, "snd_receiver", 1, false);
            if (gm.p.rec->exists(kRecording))
                set_timer(t_message, kPickUpWait);
            else
                gm.goto_room(Room::room_main);
            break;
        case t_message: {  // the child's own recording as the caller's message
            gm.p.rec->start_play(kRecording);
            std::optional<double> d = gm.p.rec->duration(kRecording);
            // A recording of length 4 puts the beep at 4 * R + 5; when the duration is not known,
            // the beep follows after 2.
            if (d) {
                CrashLog(gm, "Mark7");
                set_timer(t_beep, *d * R + 5);
            } else {
                set_timer(t_beep, 2);
            }
            break;
        }
        case t_beep:
            snd(gm, "snd_beep");
            action(a_answer);
            break;
        default:
            break;
    }
}

void obj_pick::action(int n) {
    Game& gm = g();
    const double W = gm.room_w();
    if (n == a_slide_end) {
        // In a room 700 wide the knob must pass 175 to count; the icons sit at 200 and the clamp
        // stops it at about 233. A shorter slide does nothing and the knob glides back.
        if (dx < -W / 4)
            action(a_answer);
        else if (dx > W / 4)
            action(a_decline);
    } else if (n == a_answer) {
        // The element is still read after this call, for x and y, so destroy must not free it on
        // the spot.
        gm.destroy(this);
        gm.create<obj_btn_hang>(x, y);
        stop_recording(gm);
    } else if (n == a_decline) {
        stop_recording(gm);
        gm.p.audio->stop_all();
        snd(gm, "snd_receiver");
        gm.goto_room(after_call(gm));
    }
}

void obj_pick::draw() const {
    if (!sprite) return;
    Graphics& gfx = *g().p.gfx;
    const float a = wiggle_angle(step);
    const float s = static_cast<float>(shift), k = static_cast<float>(dx);
    gfx.draw_sprite(*sprite, 1, {{x - s, y}, {1, 1}, a}, {});
    gfx.draw_sprite(*sprite, 2, {{x + s, y}}, {});
    // Drawn last, so that the knob passes over the icons.
    gfx.draw_sprite(*sprite, 0, {{x + k, y}, {1, 1}, a}, {});
}

}  // namespace db
