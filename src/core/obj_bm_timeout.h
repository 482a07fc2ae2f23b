// The deferred-call scheduler's element: one for the whole run, carrying Game::scheduler
// (core/scheduler.h) through the frame.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "core/element.h"
#include "core/scheduler.h"

namespace db {

class obj_bm_timeout : public Element {
public:
    DB_KIND(obj_bm_timeout)
    void on_create() override;
    void on_destroy() override;
    void on_update() override;
    void on_screen_leave() override;
    void draw() const override {}
    int quiet_frames() const override;
    void fields(FieldSink& out) const override;
};

// Gives the entry's handle, or "-1" when there is no scheduler.
std::string run_timeout(Game& g, int frames, int target, std::vector<std::any> args = {});

}  // namespace db
