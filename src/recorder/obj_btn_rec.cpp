/*
 * Keeps one recording in kFile and lets one key both make and play it, with frame 0 for none yet
 * and frame 1 for one to play. Recording happens in room_rec, so the frame is looked up again when
 * the screen is entered.
 */
#include "recorder/obj_btn_rec.h"

#include "core/util.h"

namespace db {

namespace {
const char* kFile = "1.dat";
}

void obj_btn_rec::on_create() {
    obj_btn_dummy::on_create();
    set_sprite("spr_rec_key");
    step = 0;
    frame = g().p.rec->exists(kFile) ? 1 : 0;
}

void obj_btn_rec::on_update() {
    // Asks the recorder in every update, so the key goes straight again by itself when the clip
    // ends.
    if (g().p.rec->is_playing() > 0) {
        step = wiggle_step(step);
        angle = wiggle_angle(step);
    } else {
        angle = 0;
    }
}

void obj_btn_rec::action(int n) {
    xscale = yscale = 1;
    Recorder& rec = *g().p.rec;
    if (n == a_hold) {
        analytics_event(g(), "Long_pressed_recording");
        g().goto_room(Room::room_rec);
    } else if (n == a_tap) {
        // Decided by what the key shows, not by asking the service.
        if (frame_index() == 0) {
            analytics_event(g(), "Pressed_first_time_recording");
            g().goto_room(Room::room_rec);
        } else if (rec.is_playing() > 0) {
            rec.stop_play();
        } else {
            rec.start_play(kFile);
        }
    }
}

void obj_btn_rec::on_screen_leave() {
    if (g().p.rec->is_playing() > 0) g().p.rec->stop_play();
}

void obj_btn_rec::on_screen_enter() {
    // Only ever turns the frame on; on_app_start is what turns it back to 0.
    if (g().p.rec->exists(kFile)) frame = 1;
}

void obj_btn_rec::on_app_start() {
    // A recording never survives a restart of the app.
    if (g().p.rec->exists(kFile)) g().p.rec->remove(kFile);
    frame = 0;
}

}  // namespace db
