// Deferred calls: a routine, or an element's timer, fired some frames later. The scheduler
// is a part of the world (Game::scheduler) that owns the pending calls; the element
// obj_bm_timeout carries it where the frame runs it (its per-frame update) and drops the
// screen's calls as the screen goes (its leave handler). Without that element nothing is
// scheduled.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace db {

class Element;
class Game;

// The app's list of routines that a deferred call can name, by number.
using Routine = void (*)(Game&, const std::vector<std::any>& args);
int register_routine(Routine r);  // gives its number
Routine routine_at(int n);

class Scheduler {
public:
    struct Entry {
        int frames_left = 0;
        std::string handle;     // 16 letters a..p, drawn from the game's random source
        int screen_scoped = 1;  // 1: dropped when the screen changes
        // >= 0: a routine's number; -1..-99: timer -target-1 of the element whose serial
        // is args[0]
        int target = -100;
        std::vector<std::any> args;
    };

    // The element that runs it, or none; that element is made active again whenever a call
    // is scheduled (an overlay may have suspended it).
    // A new runner starts with no calls pending.
    void attach(Element* runner) {
        runner_ = runner;
        list_.clear();
    }
    void detach(const Element* runner) {
        if (runner_ == runner) runner_ = nullptr;
    }
    bool attached() const { return runner_ != nullptr; }

    // Gives the entry's handle, or "-1" when nothing runs the scheduler.
    std::string add(Game& g, int frames, int target, std::vector<std::any> args);
    // One frame: every entry counts down, and those at 0 fire in order.
    void run(Game& g);
    // A screen change drops the screen's entries.
    void drop_screen_scoped();

    const std::vector<Entry>& entries() const { return list_; }
    json to_json() const;  // the runner element's `list` in state dumps

private:
    Element* runner_ = nullptr;
    std::vector<Entry> list_;
};

}  // namespace db
