/*
 * Holds calls back for a number of frames, then hands them to a registered routine or to an
 * element's timer. Entries join the list through add(), run() counts them down once per call and
 * removes those that fired, and drop_screen_scoped() discards the ones marked 1.
 */
#include "core/scheduler.h"

#include "core/game.h"

namespace db {

namespace {
std::vector<Routine>& routines() {
    static std::vector<Routine> r;
    return r;
}
}  // namespace

int register_routine(Routine r) {
    auto& list = routines();
    // Registering the same function again gives its old number, so repeats do not grow the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == r) return static_cast<int>(i);
    list.push_back(r);
    return static_cast<int>(list.size() - 1);
}

Routine routine_at(int n) {
    auto& list = routines();
    return n >= 0 && n < static_cast<int>(list.size()) ? list[n] : nullptr;
}

std::string Scheduler::add(Game& g, int frames, int target, std::vector<std::any> args) {
    if (!runner_) return "-1";
    runner_->active = true;
    Entry e;
    e.frames_left = frames;
    for (int i = 0; i < 16; ++i) e.handle += static_cast<char>('a' + g.irandom(15));
    e.screen_scoped = 1;
    e.target = target;
    // Target -1 is timer 0, and -3 is timer 2.
    e.args = std::move(args);
    std::string h = e.handle;
    list_.push_back(std::move(e));
    return h;
}

void Scheduler::run(Game& g) {
    if (list_.empty()) return;
    // The count is taken before anything fires, so a call added by a fired routine starts its
    // countdown in the next run.
    const size_t n = list_.size();
    for (size_t i = 0; i < n && i < list_.size(); ++i) {
        // Fired routines may append; copy what this entry needs first.
        if (--list_[i].frames_left > 0) continue;
        int target = list_[i].target;
        std::vector<std::any> args = list_[i].args;
        if (target >= 0) {
            if (args.size() > 12) args.resize(12);
            if (Routine r = routine_at(target)) r(g, args);
        } else if (target >= -99) {
            Element* e = nullptr;
            if (!args.empty())
                if (auto* serial = std::any_cast<int>(&args[0])) e = g.by_serial(*serial);
            // A suspended element counts as gone: it runs no handlers.
            if (e && e->active) e->on_timer(-target - 1);
        }
    }
    // Entries from n on were added during this run and stay even with 0 frames left; they fire in
    // the next one.
    std::vector<Entry> kept;
    for (size_t i = 0; i < list_.size(); ++i)
        if (i >= n || list_[i].frames_left > 0) kept.push_back(std::move(list_[i]));
    list_ = std::move(kept);
}

void Scheduler::drop_screen_scoped() {
    std::vector<Entry> kept;
    for (auto& e : list_)
        if (e.screen_scoped != 1) kept.push_back(std::move(e));
    list_ = std::move(kept);
}

}  // namespace db
