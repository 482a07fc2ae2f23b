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

// Reads a whole script, events in frame order (lines of one frame in script order). On a
// bad line gives false with `error` saying which line and why.
bool read_script(std::istream& in, std::vector<ScriptEvent>& out, std::string& error);

// Feeds one event to the app; a tap's release goes into `later` for the next frame.
void apply_event(SimWorld& w, const ScriptEvent& e, std::multimap<int, ScriptEvent>& later);

// Feeds a read script to the app, frame by frame.
class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
    // Applies what is due at the start of frame f (frames of the script, counted up).
    void before_frame(SimWorld& w, int f);
    // Nothing is left to apply.
    bool done() const { return next_ == events_.size() && later_.empty(); }
    const std::vector<ScriptEvent>& events() const { return events_; }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    std::multimap<int, ScriptEvent> later_;
};

}  // namespace db
