// Base kinds of the application frame: touch dispatch, buttons, back button,
// background, covers.
#pragma once

#include "core/element.h"
#include "core/game.h"
#include "core/layers.h"

namespace db {

// The touch dispatcher: turns the five fingers into the four pointer handlers.
class obj_multy : public Element {
public:
    DB_KIND(obj_multy)
    bool cp[5] = {}, cr[5] = {};
    void on_create() override;
    void on_begin_frame() override;  // multitouch
    void draw() const override {}
    void fields(json& out) const override;
};

// Every element that receives dispatched touches.
class obj_multitouchable : public Element {
public:
    DB_KIND(obj_multitouchable)
    int press_by = -1;
    int gpress_by = -1;
    int mt_enabled = 1;
    int drag = 0;
    void on_create() override { multitouch_init(); }
    void multitouch_init();
    bool touchable() const override { return true; }
    // True for an element that keeps its presses to itself: an element drawn below it gets
    // no press or release on it where the two overlap (press and release anywhere still do).
    virtual bool covers_touches() const { return false; }
    // Where it keeps them: on its picture, unless a kind reaches further.
    virtual bool keeps_touch_at(float px, float py) const { return contains(px, py); }
    // The finger of the delivery in progress (press_by, else gpress_by).
    int finger() const { return press_by >= 0 ? press_by : gpress_by; }
    // Whether finger f, which pressed in frame `since`, has lifted since: it is up now, or
    // it went down again in a later frame. A hold or a drag ends when its finger lifts,
    // also when the lift never reached this element (the gate had the touches, or an
    // overlay suspended it and the finger came back to close the overlay).
    bool lifted_since(int f, int since) const;
    DB_FIELDS(press_by, gpress_by, mt_enabled, drag)
};

// Tap-and-hold button: action 0 at the release on it, action 1 after a hold.
class obj_btn_dummy : public obj_multitouchable {
public:
    DB_KIND(obj_btn_dummy)
    enum { a_tap = 0, a_hold = 1 };  // actions
    int down = 0;
    int tim = 0;
    double timeout = 1;
    int ang = 0;
    int step = 0;
    void on_create() override;
    void on_press() override;
    void on_release() override;
    void on_release_any() override;
    void on_end_update() override;
    // The record key grows while held.
    virtual bool grows_while_held() const { return false; }
    DB_FIELDS(down, tim, timeout, ang, step, mt_enabled)

private:
    int hold_by_ = 0, hold_at_ = 0;  // the finger that pressed, and its frame
};

// Press button: action 0 at every press on it, no long press.
class obj_btn_dummy2 : public obj_btn_dummy {
public:
    DB_KIND(obj_btn_dummy2)
    enum { a_press = 0 };  // action
    void on_press() override;
};

// The back button; the back key presses it.
class obj_back : public obj_multitouchable {
public:
    DB_KIND(obj_back)
    Room to{};  // where it leads; none: the phone
    void on_create() override;
    void on_press() override;
    void on_back() override;
};

// The background; its action 0 fits the view to the display.
class obj_bg : public Element {
public:
    DB_KIND(obj_bg)
    enum { a_fit_view = 0 };  // action
    void on_create() override;
    void on_screen_enter() override;
    void on_fit_view() override { action(a_fit_view); }
    void action(int n) override;
    void draw() const override;
};

class obj_cover : public Element {
public:
    DB_KIND(obj_cover)
    void on_create() override;
    void draw() const override;
};

class obj_cover2 : public Element {
public:
    DB_KIND(obj_cover2)
    void on_create() override;
    void draw() const override;
};

// The view fitting of the background, as a routine for tests and benches.
View fit_view(float layout_w, float layout_h, int w, int h);

// Places the frame's common elements of a screen: dispatcher, background, back button.
void place_frame(Game& g, bool with_back);

}  // namespace db
