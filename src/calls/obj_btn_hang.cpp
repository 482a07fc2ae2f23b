/*
 * Runs a call as a chain of timers: a step plays its sound and arms the next one from that sound's
 * length, with R turning the length into timer time. The chain starts in on_create and ends in the
 * room that after_call names. A full press on the button, or back, goes through action, which
 * silences the call and takes the same way out.
 */
#include "calls/obj_btn_hang.h"

#include "core/util.h"
#include "parents/obj_bedtime.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr double kFadeStep = 0.02;
constexpr int kPickUp = 35;        // click to first voice
constexpr int kAnswerDelay = 4;    // answered incoming call: wait before the click
constexpr int kVoiceGap = 10, kToneGap = 30, kEndGap = 15;

void say(Element& e) {
    const std::string v = call_voice(e.g());
    sd(e.g(), "sound = " + v);
    audio_play_soun(e.g(), v, 1, false);
}
}  // namespace

std::string voice_name(int call_id) { return "snd_l" + std::to_string(call_id); }

std::string call_voice(Game& g) { return goodnight_call(g) ? "snd_night" : voice_name(g.app.call_id); }

void obj_btn_hang::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_hang");
    // Starting at -1 keeps the button unseen for the first 50 updates; it then takes 50 more to
    // reach 1, and on_press ignores it until then.
    alpha = -1;
    depth = layer::call_controls;
    if (g().room() == Room::room_call) {
        // The ring-back loops, so it has no end of its own: t_ring_back has to stop it by name.
        g().p.audio->play("snd_calling", 1, true);
        set_timer(t_ring_back, 5 * R);
    } else {
        set_timer(t_ring_back, kAnswerDelay);
    }
}

void obj_btn_hang::on_update() {
    if (alpha < 1) {
        alpha += kFadeStep;
        if (alpha > 1 - 1e-4) alpha = 1;  // 100 steps of 0.02 in float land a hair short
    }
    angle = 0;
}

void obj_btn_hang::on_timer(int n) {
    Game& gm = g();
    Audio& au = *gm.p.audio;
    switch (n) {
        case t_ring_back:
            au.stop_name("snd_calling");
            snd(gm, "snd_receiver");
            set_timer(t_pick_up, kPickUp);
            break;
        case t_pick_up: {
            say(*this);
            // A voice of length 2 is followed by its repeat after 2 * R + 10, or by the end tone
            // after 2 * R + 30 when it is the goodnight.
            const double said = au.length(call_voice(gm)) * R;
            // A goodnight is said once.
            if (goodnight_call(gm))
                set_timer(t_end_tone, said + kToneGap);
            else
                set_timer(t_voice_again, said + kVoiceGap);
            break;
        }
        case t_voice_again:
            say(*this);
            set_timer(t_end_tone, au.length(call_voice(gm)) * R + kToneGap);
            break;
        case t_end_tone:
            snd(gm, "snd_call_end");
            set_timer(t_call_over, au.length("snd_call_end") * R + kEndGap);
            break;
        case t_call_over:
        case t_hung_up:
            gm.goto_room(after_call(gm));
            break;
        default:
            break;
    }
}

void obj_btn_hang::on_press() {
    if (alpha < 1) return;
    down = 1;
    down_by = press_by;
}

void obj_btn_hang::on_release() {
    // Has to run before on_release_any, which clears down for the same finger.
    if (down && press_by == down_by) action(a_hang_up);
}

// A press that slid off the button and ended elsewhere is no longer waiting.
void obj_btn_hang::on_release_any() {
    if (gpress_by == down_by) {
        down = 0;
        down_by = -1;
    }
}

void obj_btn_hang::on_back() { action(a_hang_up); }

void obj_btn_hang::action(int n) {
    if (n != a_hang_up) return;
    Game& gm = g();
    down = 0;
    down_by = -1;
    // Silence comes first, since stopping everything after the click had started would cut the
    // click too. The room changes only once the click has played out.
    gm.p.audio->stop_all();
    audio_play_soun(gm, "snd_receiver", 1, false);
    set_timer(t_hung_up, R * gm.p.audio->length("snd_receiver"));
}

void obj_btn_hang::on_screen_leave() { g().p.audio->stop_all(); }

}  // namespace db
