// The in-process fixture: the whole app on the sim backend, driven frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/sim_world.h"
#include "core/game.h"

namespace dbt {

using db::json;

// The suite runs twice: as built, and again in the kids-store variant (environment
// DIALBEE_TEST_KIDS_STORE=1). App and run_sim take the variant from it unless a test pins
// one (SimConfig::kids_store, the runner's --kids-store / --no-kids-store): tests of one
// variant's own rules pin it.
bool kids_pass();
// A config pinned to the default variant, for tests of its own rules (ads, analytics, a gate
// of one sum).
inline db::SimConfig default_variant(db::SimConfig c = {}) {
    c.kids_store = 0;
    return c;
}
// The analytics events a test expects, as the variant under test sends them (none in the
// kids-store variant).
inline std::vector<std::string> sent_analytics(std::vector<std::string> names) {
    return kids_pass() ? std::vector<std::string>{} : names;
}

class App {
public:
    explicit App(db::SimConfig cfg = {});
    // With DIALBEE_TRACE_DUMP set, writes its trace there (tools/traces/compare.sh).
    ~App();
    App(App&&) = default;
    App& operator=(App&&) = default;
    // Boots onto room_main (frame 0 not yet run).
    App& boot();
    // Runs n frames.
    App& frames(int n = 1);
    // Runs frames until the side drawer has eased shut after its start-up show: out, it
    // lies over the left column of keys and keeps their presses.
    App& drawer_shut();
    // Frames at a real pace until `done` holds, for the real HTTP client and servers. The
    // deadline only keeps a broken build from hanging the suite.
    bool frames_until(const std::function<bool()>& done, int max_seconds = 30);
    // Finger 0 down this frame, up the next (runs both frames).
    App& tap(float x, float y);
    App& down(int finger, float x, float y);
    App& move(int finger, float x, float y);
    App& up(int finger);
    App& back();
    App& space();

    db::Game& g() { return *w->game; }
    db::AppState& app() { return w->game->app; }
    template <class T>
    T* first() { return w->game->first<T>(); }
    db::Room room() { return w->game->room(); }
    int frame() { return w->game->frame_no(); }

    // Trace lines kept in memory.
    std::vector<json>& lines() { return w->sys->lines; }
    std::vector<json> events(const std::string& ev) const;
    std::vector<json> events_since(size_t from, const std::string& ev) const;
    size_t mark() const { return w->sys->lines.size(); }
    // Every request the trace shows has had its last word (finished, failed or cancelled).
    bool requests_ended() const;
    // Debug texts, in order.
    std::vector<std::string> debug_texts() const;
    bool has_debug(const std::string& text) const;

    std::unique_ptr<db::SimWorld> w;
};

// A whole 1 x 1 PNG: a picture every loader takes.
inline const std::string kTinyPng = std::string(
    "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
    "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
    67);

// Runs build/dialbee-sim with a script; gives the trace lines and the exit code.
struct SimRun {
    int code = 0;
    std::string text;  // the trace as written
    std::vector<json> lines;
    std::string err;
    std::vector<json> events(const std::string& ev) const;
};
// wrapper: a command the runner is started through (its program by full path), its words
// before the runner's own.
SimRun run_sim(const std::string& script, const std::vector<std::string>& args = {},
               const std::vector<std::string>& wrapper = {});

// One key of each trace line ("name" of analytics, "url" of links, ...).
inline std::vector<std::string> names(const std::vector<json>& evs, const char* key = "name") {
    std::vector<std::string> out;
    for (auto& e : evs) out.push_back(e.value(key, ""));
    return out;
}

// Every regular file below root, but `skip` and what is under it, by its name relative to
// root (with '/'), and its bytes.
using Files = std::map<std::string, std::string>;
Files stored_files(const std::string& root, const std::string& skip = "");

// A fresh temporary folder, removed when it goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace dbt
