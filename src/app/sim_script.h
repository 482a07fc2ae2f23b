// The scripted runner's script: reading its lines and applying them to the app.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace db {

class SimWorld;

struct ScriptEvent {
    int frame = 0;
    // A line written "A-B/N" repeats at frames A, A+N, ... up to `until` (B).
    int every = 0;
    int until = 0;
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb, for JSON and texts
};

// A whole token as a decimal number, nothing after it.
bool parse_int(const std::string& s, long long& out);

// A display "WxH[@DPI]" of a size and density real screens have; kDisplayUsage says which.
struct DisplayInfo;
bool parse_display(const std::string& s, DisplayInfo& d);
extern const char* const kDisplayUsage;

// Reads a whole script, events in order of their first frame (lines of one frame in script
// order). On a bad line gives false with `error` saying which line and why.
bool read_script(std::istream& in, std::vector<ScriptEvent>& out, std::string& error);

// Feeds one event to the app; a tap's release goes into `later` for the next frame.
void apply_event(SimWorld& w, const ScriptEvent& e, std::multimap<int, ScriptEvent>& later);

// The last frame a script names (0 for none).
int last_frame(const std::vector<ScriptEvent>& events);

// Feeds a read script to the app, frame by frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events);
    // Applies what is due at the start of frame f (frames of the script, counted up), lines
    // of one frame in script order.
    void before_frame(SimWorld& w, int f);
    // How many "dump" lines frame f has (after before_frame(f)).
    int dumps_due(int f) const;
    // Nothing is left to apply.
    bool done() const { return next_ == events_.size() && later_.empty() && past_repeats_; }

private:
    bool due(const ScriptEvent& e, int f) const {
        return e.every ? f >= e.frame && f <= e.until && (f - e.frame) % e.every == 0 : f == e.frame;
    }
    std::vector<ScriptEvent> events_;   // once, by frame
    std::vector<ScriptEvent> repeats_;  // in script order
    int repeats_until_ = -1;
    bool past_repeats_ = true;
    size_t next_ = 0;
    std::multimap<int, ScriptEvent> later_;
};

}  // namespace db
