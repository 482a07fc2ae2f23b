/*
 * Plays a message from arrival to reading. on_update moves three things on their own terms: the
 * flight, the growth and the letter. Full size makes the message ready for a press, which through
 * t_open starts the letter; the letter's arrival plays the voice and arms t_read, after which a
 * press returns to the main room.
 */
#include "calls/obj_sms.h"

#include <cmath>

#include "calls/obj_btn_hang.h"
#include "calls/path0.h"
#include "core/util.h"
#include "phone/voice_routing.h"

namespace db {

namespace {
constexpr double kFlight = 30;  // layout units a frame
constexpr double kGrow = 0.025, kLetter = 0.025;
constexpr int kOpenWait = 5, kReadWait = 5;
constexpr float kRise = 250, kFaceDrop = 55;
}  // namespace

void obj_sms::on_create() {
    obj_multitouchable::on_create();
    audio_play_soun(g(), "snd_sms", 1, false);
    set_sprite("spr_sms");
    frame = 0;
    sc = 0.2;
    xscale = yscale = static_cast<float>(sc);
    path_s = 0;
    const PathPoint p = path0().at(0);
    x = p.x;
    y = p.y;
    stage = 0;
    pos = -1;
}

void obj_sms::on_update() {
    // The flight goes on to the path's end, whatever the stage.
    if (path_s < path0().length()) {
        path_s = std::min(path_s + kFlight, path0().length());
        const PathPoint p = path0().at(path_s);
        x = p.x;
        y = p.y;
    }
    if (sc < 1) {
        sc += kGrow;
        // The repeated sum may land a hair beside 1, so it is set exactly; that ends the growth
        // and makes stage 1 be set once.
        if (sc > 1 - 1e-9) {  // 32 steps of 0.025 from 0.2
            sc = 1;
            stage = 1;
        }
        xscale = yscale = static_cast<float>(sc);
    }
    // Both ends are resting values: -1 waits for t_open to set 0, and 1 means arrived, so the
    // voice starts only once.
    if (pos > -1 && pos < 1) {
        pos += kLetter;
        if (pos > 1 - 1e-9) {  // 40 steps
            pos = 1;
            const std::string v = voice_name(app().call_id);
            sd(g(), "sound = " + v);
            audio_play_soun(g(), v, 1, false);
            set_timer(t_read, kReadWait);
        }
    }
}

void obj_sms::on_press() {
    // Presses while the message arrives or its letter moves match neither stage and do nothing.
    if (stage == 1)
        set_timer(t_open, kOpenWait);
    else if (stage == 5)
        g().goto_room(Room::room_main);
}

void obj_sms::on_timer(int n) {
    if (n == t_open) {
        stage = 3;
        pos = 0;
    } else if (n == t_read) {
        stage = 5;
    }
}

void obj_sms::draw() const {
    if (!sprite) return;
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    if (stage == 0 || stage == 1) {
        draw_me_big(*this);
        // The face sits on the message, so its offset grows with it.
        draw_sprite_mode(gm, db::sprite(gm, "spr_small_face"), app().call_id,
                         {{x, y + kFaceDrop * yscale}, {xscale, yscale}, angle}, tint());
        return;
    }
    const float p = static_cast<float>(pos);
    const float k = 0.5f + 0.5f * p;
    // The half sine lifts the letter and brings it back: at p 0.25 it is about 177 up at scale
    // 0.625, at 0.5 it is 250 up at 0.75, and at 1 it is back at y in full size.
    const float ly = y - kRise * static_cast<float>(std::sin(p * M_PI));
    gfx.draw_sprite(*sprite, 1, {{x, y}}, {});
    // The order swaps at the top of the rise: until then frame 2 covers the letter, which seems to
    // come from inside, and afterwards the letter comes down in front.
    if (p < 0.5f) {
        gfx.draw_sprite(*sprite, 3, {{x, ly}, {k, k}}, {});
        gfx.draw_sprite(*sprite, 2, {{x, y}}, {});
    } else {
        gfx.draw_sprite(*sprite, 2, {{x, y}}, {});
        gfx.draw_sprite(*sprite, 3, {{x, ly}, {k, k}}, {});
    }
}

}  // namespace db
