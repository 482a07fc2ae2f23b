#include "core/game.h"

#include <algorithm>
#include <cassert>

#include "core/fields_json.h"

namespace db {

Game::Game(Platform& platform, RoomRows rooms, unsigned seed)
    : p(platform), rooms_(rooms), rng_(seed) {}

Game::~Game() = default;

void Game::start() {
    p.sys->set_frame(0);
    assert(rooms_.size() > 1);
    enter(rooms_[1].id, true);
}

void Game::goto_room(Room r) {
    assert(static_cast<int>(r) >= 0 && static_cast<size_t>(r) < rooms_.size());
    if (r != Room{}) requested_ = r;
}

std::vector<Element*> Game::snapshot() const {
    // A copy, because a handler that creates an element may make elements_ move its storage; the
    // elements themselves stay where they are.
    std::vector<Element*> out;
    out.reserve(elements_.size());
    for (auto& e : elements_)
        if (e->alive) out.push_back(e.get());
    return out;
}

bool Game::alive(const Element* e) const {
    if (!e) return false;
    // Compares addresses without reading through e, so it can be asked about an element that has
    // already been freed.
    for (auto& x : elements_)
        if (x.get() == e) return x->alive;
    return false;
}

// The elements stand in creation order, so in the order of their serials.
Element* Game::by_serial(int serial) {
    auto it = std::lower_bound(elements_.begin(), elements_.end(), serial,
                               [](const std::unique_ptr<Element>& e, int s) { return e->serial < s; });
    return it != elements_.end() && (*it)->serial == serial && (*it)->alive ? it->get() : nullptr;
}

void Game::destroy(Element* e) {
    if (!e || !e->alive) return;
    // Marked first, so a second destroy() from within on_destroy returns at once. The memory goes
    // in sweep().
    e->alive = false;
    e->on_destroy();
}

bool Game::screen_held() const {
    for (auto& e : elements_)
        if (e->alive && e->active && e->holds_screen()) return true;
    return false;
}

void Game::suspend_all_but(Element* keep) {
    for (auto& e : elements_)
        if (e.get() != keep && e->alive) e->active = false;
}

void Game::resume_all() {
    // Wakes everything, with no count of how many overlays had suspended it.
    for (auto& e : elements_)
        if (e->alive) e->active = true;
}

int Game::irandom(int n) {
    if (n <= 0) return 0;
    // Both ends are included: irandom(3) gives 0, 1, 2 or 3.
    return std::uniform_int_distribution<int>(0, n)(rng_);
}

double Game::random(double n) { return std::uniform_real_distribution<double>(0, n)(rng_); }

void Game::randomize() {
    rng_.seed(static_cast<unsigned>(p.sys->now_us() * 2654435761ull + 977));
}

bool Game::quit_requested() const { return p.sys->quit_requested(); }

void Game::enter(Room r, bool app_start) {
    room_ = r;
    const RoomDef& d = rooms_[static_cast<int>(r)];
    assert(d.id == r && "the screen table's rows stand in the screens' order");
    p.sys->trace(json{{"ev", "screen"}, {"name", d.name}});
    if (d.place) d.place(*this);
    if (app_start)
        for (Element* e : snapshot())
            if (e->alive && e->active) e->on_app_start();
    if (d.setup) d.setup(*this);
    for (Element* e : snapshot())
        if (e->alive && e->active) e->on_screen_enter();
}

void Game::leave() {
    // An overlay that gives the screen up resumes the others from its own leave handler;
    // those resumed after their turn get theirs too (a song must not play on).
    std::vector<Element*> done;
    for (bool more = true; more;) {
        more = false;
        for (Element* e : snapshot())
            if (e->alive && e->active && std::find(done.begin(), done.end(), e) == done.end()) {
                done.push_back(e);
                e->on_screen_leave();
                more = true;
            }
    }
    for (auto& e : elements_)
        if (!e->persistent) e->alive = false;
    sweep();
    assert(std::all_of(elements_.begin(), elements_.end(),
                       [](const std::unique_ptr<Element>& e) { return e->persistent; }));
}

void Game::run_stage(void (Element::*h)()) {
    StageScope scope(*this);
    for (Element* e : snapshot())
        if (e->alive && e->active) (e->*h)();
}

void Game::stage_timers() {
    StageScope scope(*this);
    ++timer_stage_;
    for (Element* e : snapshot()) {
        for (int n = 0; n < kTimers; ++n) {
            if (!e->alive || !e->active) break;
            auto& t = e->timers_[n];
            if (t.left < 0 || t.armed == timer_stage_) continue;
            if (--t.left <= 0) {
                t.left = -1;
                e->on_timer(n);
            }
        }
    }
    // Timers set after this stage count from the next one.
    ++timer_stage_;
}

void Game::stage_primary() {
    if (primary_cleared_) return;
    const Finger& f0 = in.f[0];
    if (!f0.pressed && !f0.released) return;
    StageScope scope(*this);
    // Only the elements that hold the screen as the stage begins: an overlay that a press
    // closes resumes the others, and the press that closed it is not theirs.
    std::vector<Element*> holders;
    for (Element* e : snapshot())
        if (e->alive && e->active) holders.push_back(e);
    for (Element* e : holders) {
        if (!e->alive || !e->active) continue;
        if (f0.pressed) {
            if (e->contains(f0.x, f0.y)) e->on_press();
            if (!e->alive) continue;
            e->on_press_any();
        }
        if (!e->alive) continue;
        if (f0.released) {
            if (e->contains(f0.x, f0.y)) e->on_release();
            if (!e->alive) continue;
            e->on_release_any();
        }
    }
}

// A key that presses an element puts a free finger down on its middle, and lifts it there
// when let go: the click it stands for, with everything a click does (the dispatcher's
// order, presses anywhere). Nothing is pressed while an element holds the screen (the
// gate's answers may lie under a key), and fingers are taken from the last, as the mouse
// and touches take them from the first.
void Game::press_keys() {
    for (int i = 0; i < 5; ++i) {
        KeyFinger& k = key_fingers_[i];
        Finger& f = in.f[i];
        if (!k.key) continue;
        if (f.down || f.pressed || f.released) {  // the mouse or a touch took it
            k = KeyFinger{};
            continue;
        }
        f.x = k.x;
        f.y = k.y;
        if (k.let_go) {
            f.released = true;
            k = KeyFinger{};
        } else {
            f.down = true;
        }
    }
    for (const KeyChange& c : in.keys) {
        if (!c.down) {
            for (int i = 0; i < 5; ++i) {
                KeyFinger& k = key_fingers_[i];
                if (k.key != c.key || k.let_go) continue;
                if (in.f[i].pressed) {
                    k.let_go = true;
                } else {
                    in.f[i].down = false;
                    in.f[i].released = true;
                    k = KeyFinger{};
                }
                break;
            }
            continue;
        }
        bool held = false;
        for (auto& k : key_fingers_) held = held || (k.key == c.key && !k.let_go);
        if (held) continue;
        // While an element holds the screen only it takes keys: the keypad under the gate
        // must not ring.
        const bool only_holder = screen_held();
        float px = 0, py = 0;
        bool found = false;
        for (Element* e : snapshot())
            if (e->alive && e->active && (!only_holder || e->holds_screen()) &&
                e->keyboard_point(c.key, px, py)) {
                found = true;
                break;
            }
        if (!found) continue;
        for (int i = 4; i >= 0; --i) {
            Finger& f = in.f[i];
            if (f.down || f.pressed || f.released || key_fingers_[i].key) continue;
            f.down = f.pressed = true;
            f.x = px;
            f.y = py;
            key_fingers_[i] = KeyFinger{c.key, f.x, f.y};
            break;
        }
    }
}

void Game::refit() {
    const View before = view;
    for (Element* e : snapshot())
        if (e->alive) e->on_fit_view();
    for (Element* e : snapshot())
        if (e->alive) e->on_resize(before);
}

void Game::stage_draw() {
    StageScope scope(*this);
    p.gfx->begin_frame(view);
    std::vector<Element*> order;
    for (Element* e : snapshot())
        if (e->active) order.push_back(e);
    std::stable_sort(order.begin(), order.end(),
                     [](Element* a, Element* b) { return a->depth < b->depth; });
    for (Element* e : order)
        if (e->alive && e->active) e->draw();
    p.gfx->end_frame();
}

// Every element sees every notification. One that is suspended when it comes (under an
// overlay) keeps it and is given what it kept, in order, in the first delivery once it is
// active again, before anything new: an overlay must not cost a screen its answers.
void Game::deliver() {
    assert(!in_stage_ && "notifications come one at a time, never inside a handler");
    StageScope scope(*this);
    for (Element* e : snapshot()) {
        if (!e->alive || !e->active || e->held_.empty()) continue;
        auto held = std::move(e->held_);
        e->held_.clear();
        for (size_t i = 0; i < held.size(); ++i) {
            if (!e->alive) break;
            if (!e->active) {  // suspended again by one of them: the rest wait once more
                e->held_.insert(e->held_.begin(), held.begin() + static_cast<long>(i), held.end());
                break;
            }
            if (held[i].http)
                e->on_http(*held[i].http);
            else
                e->on_push(*held[i].push);
        }
    }
    // Each new one, shared by the elements that keep it rather than copied for each.
    auto hand_out = [this](auto& events, auto handler, auto keep) {
        for (auto& ev : events) {
            auto shared = std::make_shared<const std::decay_t<decltype(ev)>>(std::move(ev));
            for (Element* e : snapshot()) {
                if (!e->alive) continue;
                if (e->active)
                    (e->*handler)(*shared);
                else
                    e->held_.push_back(keep(shared));
            }
        }
    };
    std::vector<HttpEvent> http;
    p.http->poll(http);
    std::vector<PushReport> push;
    p.push->poll(push);
    had_news_ = !http.empty() || !push.empty();
    hand_out(http, &Element::on_http, [](auto s) { return Element::Held{s, nullptr}; });
    hand_out(push, &Element::on_push, [](auto s) { return Element::Held{nullptr, s}; });
}

// Only between stages: a stage's snapshot must never hold a freed element.
void Game::sweep() {
    assert(!in_stage_);
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(),
                                   [](const std::unique_ptr<Element>& e) { return !e->alive; }),
                    elements_.end());
}

void Game::frame(bool late) {
    // Never from inside a handler: a frame runs its stages once each, in order.
    assert(!in_frame_);
    in_frame_ = true;
    p.sys->set_frame(frame_no_);
    const bool away = in.away;
    in = InputFrame{};
    // A late frame's input waits for the next frame, which comes at once; being out of
    // sight is a state, and holds through it.
    if (!late)
        p.input->poll(in);
    else
        in.away = away;
    primary_cleared_ = false;
    if (in.resized) refit();
    press_keys();

    run_stage(&Element::on_begin_frame);  // 1. touch dispatch
    stage_timers();                       // 2. timers
    if (in.back) run_stage(&Element::on_back);  // 3. keys
    if (in.space) run_stage(&Element::on_space);
    stage_primary();                      // 4. primary pointer, while no dispatcher ran
    run_stage(&Element::on_update);       // 5. per-frame updates
    run_stage(&Element::on_end_update);   // 6. end-of-frame updates
    drawn_ = !late && !skip_draw;
    if (drawn_) stage_draw();             // 7. draw
    for (Element* e : snapshot())
        if (e->active && e->frame_speed != 0) e->frame += e->frame_speed;

    deliver();
    p.audio->update();
    p.rec->update();
    sweep();
    if (end_of_frame) end_of_frame();

    entered_ = false;
    if (requested_ != Room{} && !quit_requested()) {
        entered_ = true;
        Room r = requested_;
        requested_ = Room{};
        p.sys->set_frame(frame_no_ + 1);
        leave();
        enter(r, false);
    }
    ++frame_no_;
    in_frame_ = false;
}

StepResult Game::step(bool late) {
    frame(late);
    StepResult r;
    r.more = !in.close && !quit_requested();
    r.quiet = r.more ? quiet_frames() : 0;
    return r;
}

bool Game::had_input() const {
    if (in.back || in.space || in.paused || in.resized || in.close || !in.files.empty()) return true;
    for (const Finger& f : in.f)
        if (f.down || f.pressed || f.released) return true;
    return false;
}

int Game::quiet_frames() const {
    if (!drawn_ || had_news_ || had_input() || entered_ || requested_ != Room{} ||
        p.gfx->changed())
        return 0;
    if (p.audio->any_playing() || p.rec->is_playing() || p.http->busy()) return 0;
    int q = Element::kQuietAlways;
    for (auto& e : elements_) {
        if (!e->alive || !e->active) continue;
        if (e->frame_speed != 0) return 0;
        // A timer with n frames left fires in the n-th frame from now.
        for (const auto& t : e->timers_)
            if (t.left >= 0) q = std::min(q, std::max(t.left, 1) - 1);
        q = std::min(q, e->quiet_frames());
        if (q <= 0) return 0;
    }
    return q;
}

json Game::state_json() const {
    json els = json::array();
    for (auto& e : elements_) {
        if (!e->alive || !e->active) continue;
        json f = json::object();
        JsonFieldSink sink(f);
        e->fields(sink);
        els.push_back(json{{"kind", e->kind()},
                           {"x", e->x},
                           {"y", e->y},
                           {"frame", e->frame_index()},
                           {"angle", e->angle},
                           {"xscale", e->xscale},
                           {"yscale", e->yscale},
                           {"alpha", e->alpha},
                           {"fields", f}});
    }
    json app_json = app.to_json();
    if (app_fields) app_fields(app_json);
    return json{{"ev", "state"}, {"screen", room_def().name}, {"app", app_json},
                {"elements", els}};
}

}  // namespace db
