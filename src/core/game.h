// The world: app state, elements in creation order, screens, random source, platform.
#pragma once

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "core/app_state.h"
#include "core/element.h"
#include "core/scheduler.h"
#include "core/screens.h"
#include "core/settings.h"
#include "platform/platform.h"

namespace db {

struct AppServices;  // the app's (app/services.h)

class Game {
public:
    Game(Platform& p, RoomRows rooms, unsigned seed = 1);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Platform& p;
    Settings settings;
    AppState app;
    View view;
    InputFrame in;  // this frame's input
    Scheduler scheduler;  // the deferred calls, run by the obj_bm_timeout element
    // The app's services (app/services.h: `services(g)`), made on first use; the engine
    // only keeps them.
    std::shared_ptr<AppServices> app_services;
    // Adds the app's parts' fields to the app record in state dumps.
    std::function<void(json& app)> app_fields;

    // Enters the app's first screen (row 1 of its table) with the app-start handlers.
    void start();
    // Runs one frame: input, the seven stages, deliveries, a requested screen change. A late
    // frame (one promised quiet, run after the loop slept through it) takes no input and
    // draws nothing.
    void frame(bool late = false);
    // The frame step a platform calls: one frame; `more` false once the app has ended (it
    // asked to quit, or its window was closed), `quiet` what quiet_frames() says after it.
    StepResult step(bool late = false);
    // How many of the coming frames are sure to change nothing that shows, sounds or goes
    // out unless input, an answer or a report comes: none while anything moves, sounds,
    // transfers or is touched, or when the last frame changed the picture or had news;
    // else up to the next timer or the soonest any element names (Element::quiet_frames).
    int quiet_frames() const;
    // Whether this frame took input (a finger down or changing, a key, a pause, a resize or
    // a close), and whether it delivered an HTTP notification or a push report.
    bool had_input() const;
    bool had_news() const { return had_news_; }
    int frame_no() const { return frame_no_; }
    // Fits the view again as a screen start does, after a change of the display's size;
    // every element hears of it (on_resize), the suspended ones too.
    void refit();

    // --- screens ------------------------------------------------------------------------
    Room room() const { return room_; }
    int room_number() const { return static_cast<int>(room_); }
    const RoomDef& room_def() const { return rooms_[static_cast<int>(room_)]; }
    float room_w() const { return room_def().w; }
    float room_h() const { return room_def().h; }
    void goto_room(Room r);  // carried out before the next frame; the last request wins
    Room requested_room() const { return requested_; }

    // --- elements -----------------------------------------------------------------------
    template <class T>
    T* create(float x, float y) {
        auto e = std::make_unique<T>();
        T* raw = e.get();
        raw->game_ = this;
        raw->x = x;
        raw->y = y;
        raw->serial = next_serial_++;
        assert(elements_.empty() || elements_.back()->serial < raw->serial);  // by_serial's order
        elements_.push_back(std::move(e));
        raw->on_create();
        return raw;
    }
    void destroy(Element* e);  // destroy handler, then removed

    template <class T>
    T* first() {
        for (auto& e : elements_)
            if (e->alive && e->active)
                if (auto* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }
    template <class T>
    bool exists() { return first<T>() != nullptr; }
    template <class T>
    int count() {
        int n = 0;
        for (auto& e : elements_)
            if (e->alive && e->active && dynamic_cast<T*>(e.get())) ++n;
        return n;
    }
    // Runs fn for each element of the kind, over a snapshot taken now.
    template <class T>
    void each(const std::function<void(T&)>& fn) {
        for (Element* e : snapshot())
            if (e->alive && e->active)
                if (auto* t = dynamic_cast<T*>(e)) fn(*t);
    }
    std::vector<Element*> snapshot() const;
    // Also sees suspended elements.
    template <class T>
    T* find_any() {
        for (auto& e : elements_)
            if (e->alive)
                if (auto* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }
    Element* by_serial(int serial);
    bool alive(const Element* e) const;  // still there and not removed

    // Whether an active element holds the screen (Element::holds_screen).
    bool screen_held() const;

    void suspend_all_but(Element* keep);
    void resume_all();
    template <class T>
    void resume_kind() {
        for (auto& e : elements_)
            if (e->alive && dynamic_cast<T*>(e.get())) e->active = true;
    }

    // --- input helpers --------------------------------------------------------------------
    // A handler reached through the primary pointer has no finger number (-1): that
    // pointer is finger 0. Nothing ever reads outside the five fingers.
    float mdx(int f) const { return in.f[finger(f)].x; }
    float mdy(int f) const { return in.f[finger(f)].y; }
    static int finger(int f) { return f >= 0 && f < 5 ? f : 0; }
    // Cleared by the touch dispatcher's pass, so stage 4 finds nothing to deliver.
    void clear_primary() { primary_cleared_ = true; }

    // --- random ---------------------------------------------------------------------------
    int irandom(int n);  // 0..n inclusive
    double random(double n);  // [0, n)
    void randomize();    // reseed from the clock

    // --- trace ------------------------------------------------------------------------------
    json state_json() const;
    bool quit_requested() const;

    // The draw of the current frame is skipped (headless benches).
    bool skip_draw = false;
    // Runs at the end of each frame, after deliveries, before a screen change.
    std::function<void()> end_of_frame;

private:
    void enter(Room r, bool app_start);
    void leave();
    void run_stage(void (Element::*h)());
    void stage_timers();
    void stage_primary();
    void press_keys();
    void stage_draw();
    void deliver();
    void sweep();

    RoomRows rooms_;
    std::vector<std::unique_ptr<Element>> elements_;
    Room room_{};       // none before the start
    Room requested_{};  // none: no change asked for this frame
    int frame_no_ = 0;
    int next_serial_ = 0;
    long long timer_stage_ = 0;
    bool primary_cleared_ = false;
    bool drawn_ = false;     // this frame was drawn
    bool had_news_ = false;  // this frame delivered a notification
    bool entered_ = false;   // a new screen was entered after this frame
    bool in_frame_ = false;  // frame() is running
    bool in_stage_ = false;  // a stage is running its handlers over a snapshot
    struct StageScope {
        explicit StageScope(Game& g) : g(g), outer(g.in_stage_) { g.in_stage_ = true; }
        ~StageScope() { g.in_stage_ = outer; }
        Game& g;
        bool outer;
    };
    // Fingers that a keyboard key holds down: its key (0 for none), where it pressed, and
    // whether it was let go in the frame it pressed (a finger is down for a frame at least).
    struct KeyFinger {
        char key = 0;
        float x = 0, y = 0;
        bool let_go = false;
    };
    KeyFinger key_fingers_[5];
    std::mt19937 rng_;
    friend class Element;
};

}  // namespace db
