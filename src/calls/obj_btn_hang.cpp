#include "calls/obj_btn_hang.h"

#include "core/util.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr double kFadeStep = 0.02;
constexpr int kPickUp = 35;        // click to first voice
constexpr int kAnswerDelay = 4;    // answered incoming call: wait before the click
constexpr int kVoiceGap = 10, kToneGap = 30, kEndGap = 15;

void say(Element& e) {
    const std::string v = voice_name(e.app().call_id);
    sd(e.g(), "sound = " + v);
    audio_play_soun(e.g(), v, 1, false);
}
}  // namespace

std::string voice_name(int call_id) { return "snd_l" + std::to_string(call_id); }

void obj_btn_hang::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_hang");
    frame_speed = 0;
    alpha = -1;
    depth = 10;
    if (g().room() == Room::room_call) {
        g().p.audio->play("snd_calling", 1, true);
        set_timer(0, 5 * R);
    } else {
        set_timer(0, kAnswerDelay);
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
        case 0:
            au.stop_name("snd_calling");
            snd(gm, "snd_receiver");
            set_timer(1, kPickUp);
            break;
        case 1:
            say(*this);
            set_timer(10, au.length(voice_name(app().call_id)) * R + kVoiceGap);
            break;
        case 10:
            say(*this);
            set_timer(2, au.length(voice_name(app().call_id)) * R + kToneGap);
            break;
        case 2:
            snd(gm, "snd_call_end");
            set_timer(3, au.length("snd_call_end") * R + kEndGap);
            break;
        case 3:
        case 9:
            gm.goto_room(Room::room_main);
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
    if (down && press_by == down_by) action(0);
}

// A press that slid off the button and ended elsewhere is no longer waiting.
void obj_btn_hang::on_release_any() {
    if (gpress_by == down_by) {
        down = 0;
        down_by = -1;
    }
}

void obj_btn_hang::on_back() { action(0); }

void obj_btn_hang::action(int n) {
    if (n != 0) return;
    Game& gm = g();
    down = 0;
    down_by = -1;
    gm.p.audio->stop_all();
    audio_play_soun(gm, "snd_receiver", 1, false);
    set_timer(9, R * gm.p.audio->length("snd_receiver"));
}

void obj_btn_hang::on_screen_leave() { g().p.audio->stop_all(); }

}  // namespace db
