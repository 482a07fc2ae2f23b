// Deferred calls: a routine or an element's timer fired some frames later.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/element.h"

namespace db {

// The app's list of routines that a deferred call can name, by number.
using Routine = void (*)(Game&, const std::vector<std::any>& args);
int register_routine(Routine r);  // gives its number
Routine routine_at(int n);

class obj_bm_timeout : public Element {
public:
    DB_KIND(obj_bm_timeout)
    struct Entry {
        int frames_left = 0;
        std::string handle;
        int screen_scoped = 1;
        int target = -100;
        std::vector<std::any> args;
    };
    std::vector<Entry> list;
    void on_create() override;
    void on_update() override;
    void on_screen_leave() override;
    void draw() const override {}
    void fields(json& out) const override;
};

// Gives the entry's handle, or "-1" when there is no scheduler.
std::string run_timeout(Game& g, int frames, int target, std::vector<std::any> args = {});

}  // namespace db
