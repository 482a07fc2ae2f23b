// The common part of every element, and its handlers (empty by default).
#pragma once

#include <array>
#include <cassert>
#include <memory>
#include <string>
#include <vector>

#include "core/fields.h"
#include "platform/platform.h"

namespace db {

class Game;
struct AppState;

inline constexpr int kTimers = 11;

class Element {
public:
    virtual ~Element() = default;
    virtual const char* kind() const = 0;

    // --- handlers -------------------------------------------------------------------
    virtual void on_create() {}
    virtual void on_destroy() {}
    virtual void on_app_start() {}
    virtual void on_screen_enter() {}
    virtual void on_screen_leave() {}
    virtual void on_begin_frame() {}
    virtual void on_timer(int n) {}
    virtual void on_back() {}
    virtual void on_space() {}
    virtual void on_press() {}        // press on the element
    virtual void on_release() {}      // release on the element
    virtual void on_press_any() {}    // press anywhere
    virtual void on_release_any() {}  // release anywhere
    virtual void on_update() {}
    virtual void on_end_update() {}
    virtual void action(int n) {}
    virtual void on_http(const HttpEvent& e) {}
    virtual void on_push(const PushReport& r) {}
    // The display changed size: the element that fits the view to it (the background)
    // does so now, before any element hears on_resize. Suspended elements too.
    virtual void on_fit_view() {}
    // The view was fitted again on the same screen, the display having changed size;
    // `before` is the view it replaced. Every element keeps its place in layout units.
    virtual void on_resize(const View& before) {}
    // Only reads: a frame whose picture did not change is not drawn at all.
    virtual void draw() const;  // draw_me_big
    // The kind's own named fields, for the runner's state dump.
    virtual void fields(FieldSink& out) const {}
    // Touchable elements (obj_multitouchable and its kinds) answer true.
    virtual bool touchable() const { return false; }
    // True while this element takes the screen from the child (the parental gate, the
    // rating dialog, a house ad on show): nothing may call in meanwhile.
    virtual bool holds_screen() const { return false; }
    // How many of the coming frames this element is sure to spend doing nothing that shows,
    // sounds or goes out, by itself: the frame loop may sleep through them. Its timers, a
    // changing picture, sounds, transfers and input the loop sees without it; a kind whose
    // update counts frames towards something else it does names how many are left.
    virtual int quiet_frames() const { return kQuietAlways; }
    static constexpr int kQuietAlways = 1 << 30;
    // The keyboard key that presses this element as a click on its middle would
    // (KeyChange::key), 0 for none.
    virtual char keyboard_key() const { return 0; }
    // Where that keyboard key presses this element, in layout units: by default the middle
    // of the element whose keyboard_key it is; an element with keys of its own (the gate's
    // keypad) names the key's own middle.
    virtual bool keyboard_point(char key, float& px, float& py) const;

    // --- picture and transform ------------------------------------------------------------
    float x = 0, y = 0;
    const SpriteDef* sprite = nullptr;
    float frame = 0;        // current frame (fractional while animating)
    float frame_speed = 0;  // frames advanced per frame; 0 (the default) shows a chosen frame
    float xscale = 1, yscale = 1;
    float angle = 0;
    Color blend = c_white;
    float alpha = 1;
    int depth = 0;  // larger is drawn later (on top); ties in element order

    // The picture's place and look as the fields above give them.
    Xform xform() const { return {{x, y}, {xscale, yscale}, angle}; }
    Tint tint() const { return {blend, alpha}; }

    void set_sprite(const std::string& name);
    int frame_index() const;
    float drawn_w() const;
    float drawn_h() const;
    // Box covered by the scaled and turned picture; false without a picture.
    bool bbox(float& l, float& t, float& r, float& b) const;
    bool contains(float px, float py) const;

    // --- timers 0..10 -------------------------------------------------------------------
    // A count that is not whole is rounded up; 0 or less fires in the next timer stage.
    void set_timer(int n, double frames);
    void stop_timer(int n);
    bool timer_running(int n) const;
    int timer_left(int n) const;  // -1 when stopped

    // --- state ----------------------------------------------------------------------
    bool active = true;   // false: suspended
    bool alive = true;    // false: removed, freed after the frame
    bool persistent = false;  // outlives screen changes
    int serial = 0;       // creation order

    Game& g() const {
        assert(game_ && "an element is made by Game::create");
        return *game_;
    }
    AppState& app() const;

private:
    friend class Game;
    Game* game_ = nullptr;
    struct Timer {
        int left = -1;
        long long armed = -1;  // timer stage in which it was set
    };
    std::array<Timer, kTimers> timers_{};
    // Notifications that came while it was suspended, in order (one of the two is set).
    struct Held {
        std::shared_ptr<const HttpEvent> http;
        std::shared_ptr<const PushReport> push;
    };
    std::vector<Held> held_;
};

// Field dumps: DB_FIELDS(str, img) inside a kind lists those members for `state` lines.
#define DB_FIELD_ONE(f) out.field(#f, f);
#define DB_FIELDS(...)                                       \
    void fields(::db::FieldSink& out) const override {       \
        DB_FOR_EACH(DB_FIELD_ONE, __VA_ARGS__)               \
    }
#define DB_EXPAND(x) x
#define DB_FE_1(m, a) m(a)
#define DB_FE_2(m, a, ...) m(a) DB_EXPAND(DB_FE_1(m, __VA_ARGS__))
#define DB_FE_3(m, a, ...) m(a) DB_EXPAND(DB_FE_2(m, __VA_ARGS__))
#define DB_FE_4(m, a, ...) m(a) DB_EXPAND(DB_FE_3(m, __VA_ARGS__))
#define DB_FE_5(m, a, ...) m(a) DB_EXPAND(DB_FE_4(m, __VA_ARGS__))
#define DB_FE_6(m, a, ...) m(a) DB_EXPAND(DB_FE_5(m, __VA_ARGS__))
#define DB_FE_7(m, a, ...) m(a) DB_EXPAND(DB_FE_6(m, __VA_ARGS__))
#define DB_FE_8(m, a, ...) m(a) DB_EXPAND(DB_FE_7(m, __VA_ARGS__))
#define DB_FE_9(m, a, ...) m(a) DB_EXPAND(DB_FE_8(m, __VA_ARGS__))
#define DB_FE_10(m, a, ...) m(a) DB_EXPAND(DB_FE_9(m, __VA_ARGS__))
#define DB_FE_11(m, a, ...) m(a) DB_EXPAND(DB_FE_10(m, __VA_ARGS__))
#define DB_FE_12(m, a, ...) m(a) DB_EXPAND(DB_FE_11(m, __VA_ARGS__))
#define DB_FE_13(m, a, ...) m(a) DB_EXPAND(DB_FE_12(m, __VA_ARGS__))
#define DB_FE_14(m, a, ...) m(a) DB_EXPAND(DB_FE_13(m, __VA_ARGS__))
#define DB_FE_15(m, a, ...) m(a) DB_EXPAND(DB_FE_14(m, __VA_ARGS__))
#define DB_FE_16(m, a, ...) m(a) DB_EXPAND(DB_FE_15(m, __VA_ARGS__))
#define DB_GET_FE(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, N, ...) N
#define DB_FOR_EACH(m, ...)                                                                  \
    DB_EXPAND(DB_GET_FE(__VA_ARGS__, DB_FE_16, DB_FE_15, DB_FE_14, DB_FE_13, DB_FE_12,       \
                        DB_FE_11, DB_FE_10, DB_FE_9, DB_FE_8, DB_FE_7, DB_FE_6, DB_FE_5,    \
                        DB_FE_4, DB_FE_3, DB_FE_2, DB_FE_1)(m, __VA_ARGS__))

// The kind name, for a class named after its kind.
#define DB_KIND(name) \
    const char* kind() const override { return #name; }

}  // namespace db
