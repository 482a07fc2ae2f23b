// The scripted runner's script reader; a script it takes is then played on the app, as
// far as its first 240 frames go.
#include <sstream>

#include "app/sim_script.h"
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(script) {
    std::istringstream in(dbf::text(data, size));
    std::vector<db::ScriptEvent> events;
    std::string error;
    if (!db::read_script(in, events, error)) {
        if (error.rfind("script line ", 0) != 0) dbf::fault("error without its line: " + error);
        return;
    }
    for (size_t i = 1; i < events.size(); ++i)
        if (events[i].frame < events[i - 1].frame) dbf::fault("events out of frame order");
    constexpr int kFrames = 240;
    if (events.empty() || events.front().frame >= kFrames) return;
    dbf::AppRun a(dbf::AppRun::Setup{});
    a.play(std::move(events), kFrames);
    a.frames(2);
}
