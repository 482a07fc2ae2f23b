/*
 * Turns the text of a script into events and plays them into a simulated world at their frames.
 * read_script splits each line and has parse_frames and check judge it; only lines that pass
 * become events, so apply_event reads their arguments without testing them again. ScriptPlayer
 * keeps single and repeated events apart and merges them by line number in each frame, with the
 * releases of taps and keys waiting in later_. For a frame, before_frame has to run before
 * dumps_due, which counts back from where it stopped.
 */
#include "app/sim_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/sim_world.h"
#include "platform/user_files.h"

namespace db {

// Takes a whole decimal number and writes out only on success. strtoll itself allows leading
// blanks and a sign, so callers that want bare digits check with all_digits first.
bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // Overflow shows only in errno, and a successful call does not clear it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole token must be the number: a NUL byte inside it would hide the rest.
    if (end != s.c_str() + s.size() || errno) return false;
    out = v;
    return true;
}

namespace {

// Positions and lengths are kept as float and turned into sample counts, so a number
// must be finite and no larger than `limit` in size.
constexpr double kMaxPosition = 1e6;   // layout units, far off any screen
constexpr double kMaxRecording = 300;  // seconds; the recorder stops growing there

// The same whole-token rule as parse_int, with infinity, NaN and sizes above the limit refused as
// well; strtod would accept the words "inf" and "nan".
bool parse_num(const std::string& s, double& out, double limit = kMaxPosition) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > limit) return false;
    out = v;
    return true;
}
// What a screen can be: sides in whole pixels, the shape no wider nor taller than 4:1 (so
// the view fits the largest port the renderer draws) and a density of real displays.
constexpr long long kMinSide = 120, kMaxSide = 16384;
constexpr double kMaxShape = 4, kMinDpi = 50, kMaxDpi = 2000;

// The length cap comes on top of the digit test; an empty text fails, so a missing side of "x" or
// "." is caught here.
bool all_digits(const std::string& s, size_t max_len) {
    return !s.empty() && s.size() <= max_len &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const char* const kDisplayUsage =
    "takes WxH[@DPI]: W and H whole pixels from 120 to 16384, W/H from 1/4 to 4, DPI a "
    "number from 50 to 2000";

bool parse_display(const std::string& s, DisplayInfo& d) {
    const size_t x = s.find('x'), at = s.find('@');
    // An '@' ahead of the 'x' is refused because the length of the height is at - x - 1. For
    // "1080x1920@480" that is 9 - 4 - 1 = 4 characters.
    if (x == std::string::npos || (at != std::string::npos && at < x)) return false;
    const std::string ws = s.substr(0, x);
    const std::string hs = s.substr(x + 1, at == std::string::npos ? std::string::npos : at - x - 1);
    long long w = 0, h = 0;
    // Five digits are enough for the largest side, 16384.
    if (!all_digits(ws, 5) || !all_digits(hs, 5) || !parse_int(ws, w) || !parse_int(hs, h))
        return false;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
    // Compared by multiplying, so no division rounds the limit: 480x1920 is exactly 1:4 and
    // passes, 480x1921 does not.
    if (w > kMaxShape * h || h > kMaxShape * w) return false;
    // The density used when the text has no '@' part.
    double dpi = 480;
    if (at != std::string::npos) {
        const std::string ds = s.substr(at + 1);
        // digits with at most one point between them: no sign, exponent, nan or inf
        const size_t dot = ds.find('.');
        const bool plain = dot == std::string::npos
                               ? all_digits(ds, 6)
                               : all_digits(ds.substr(0, dot), 6) && all_digits(ds.substr(dot + 1), 6);
        if (!plain || !parse_num(ds, dpi) || dpi < kMinDpi || dpi > kMaxDpi) return false;
    }
    // d is written only here, so a refused text leaves the caller's display as it was.
    d = DisplayInfo{static_cast<int>(w), static_cast<int>(h), static_cast<float>(dpi),
                    static_cast<int>(w), static_cast<int>(h)};
    return true;
}

namespace {

// Checks one script line; "" when it is good, else why not.
std::string check(const ScriptEvent& e) {
    auto nargs = e.args.size();
    // A pointer number from 0 to 4.
    auto finger = [&](size_t i) {
        long long f;
        return i < nargs && parse_int(e.args[i], f) && f >= 0 && f <= 4;
    };
    // Tests that the arguments exist as well as their form, so a line that is too short fails here
    // and is not read past its end.
    auto nums = [&](size_t from, size_t n) {
        for (size_t i = from; i < from + n; ++i) {
            double d;
            if (i >= nargs || !parse_num(e.args[i], d)) return false;
        }
        return true;
    };
    const std::string& v = e.verb;
    if (v == "down" || v == "move")
        return nargs == 3 && finger(0) && nums(1, 2) ? "" : v + " takes FINGER X Y";
    // A release is given alone or with a full position; a finger and X without Y is refused.
    if (v == "up")
        return (nargs == 1 && finger(0)) || (nargs == 3 && finger(0) && nums(1, 2))
                   ? ""
                   : "up takes FINGER [X Y]";
    if (v == "tap") return nargs == 2 && nums(0, 2) ? "" : "tap takes X Y";
    if (v == "key")
        return nargs == 1 && (e.args[0] == "enter" ||
                              (e.args[0].size() == 1 && e.args[0][0] >= '0' && e.args[0][0] <= '9'))
                   ? ""
                   : "key takes a digit 0-9 or enter";
    if (v == "back" || v == "space" || v == "pause" || v == "hide" || v == "show" || v == "dump")
        return nargs == 0 ? "" : v + " takes nothing";
    if (v == "network")
        return nargs == 1 && (e.args[0] == "on" || e.args[0] == "off") ? "" : "network takes on|off";
    // Only the presence of a payload is tested. The JSON is passed on as written, so a script can
    // also send a message that does not parse.
    if (v == "push") {
        if (nargs >= 2 && e.args[0] == "register" && nargs == 2) return "";
        if (nargs >= 2 && e.args[0] == "remote") return "";
        if (nargs >= 2 && e.args[0] == "fail") return "";
        return "push takes register TOKEN | remote JSON | fail TEXT";
    }
    if (v == "record") {
        double d;
        return nargs == 1 && parse_num(e.args[0], d, kMaxRecording) && d >= 0
                   ? ""
                   : "record takes SECONDS (0 to 300)";
    }
    if (v == "drop") return nargs >= 1 ? "" : "drop takes FILE";
    if (v == "goto")
        return nargs == 1 && room_by_name(e.args[0]) != Room::none ? "" : "goto takes a screen name";
    if (v == "display") {
        DisplayInfo d;
        return nargs == 1 && parse_display(e.args[0], d) ? "" : std::string("display ") + kDisplayUsage;
    }
    return "unknown verb " + v;
}

// Small enough for int, with room for the frames added later: one for a release, two for the
// length of a run.
constexpr long long kMaxFrame = 100000000;

bool parse_frame(const std::string& s, long long& f) {
    return parse_int(s, f) && f >= 0 && f <= kMaxFrame;
}

// "F", or "A-B/N": frames A, A+N, ... up to B.
bool parse_frames(const std::string& s, ScriptEvent& e) {
    // "10-40/10" gives frame 10, until 40 and every 10, which means frames 10, 20, 30 and 40. A
    // single number sets frame alone; a non-zero every is what marks an event as repeated.
    long long a, b, n;
    const size_t dash = s.find('-'), slash = s.find('/');
    if (dash == std::string::npos && slash == std::string::npos) {
        if (!parse_frame(s, a)) return false;
        e.frame = static_cast<int>(a);
        return true;
    }
    // The dash and the slash must both be there, in that order. A negative frame such as "-5" also
    // ends here, as its sign counts as a dash without a slash.
    if (dash == std::string::npos || slash == std::string::npos || slash < dash) return false;
    if (!parse_frame(s.substr(0, dash), a) || !parse_frame(s.substr(dash + 1, slash - dash - 1), b) ||
        !parse_int(s.substr(slash + 1), n) || n < 1 || n > kMaxFrame || b < a)
        return false;
    e.frame = static_cast<int>(a);
    e.until = static_cast<int>(b);
    e.every = static_cast<int>(n);
    return true;
}

}  // namespace

// Stops at the first bad line and names it in error; out then holds just the lines before it,
// unsorted.
bool read_script(std::istream& in, std::vector<ScriptEvent>& out, std::string& error) {
    out.clear();
    std::string raw;
    int line = 0;
    auto bad = [&](const std::string& why) {
        error = "script line " + std::to_string(line) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line;
        auto hash = raw.find('#');
        // A '#' inside a JSON text of "push remote" is data, not a comment.
        std::string text = raw;
        // The first three words are read from the uncut line, since they decide whether a '#' may
        // be cut. "5 tap 10 20 # x" loses its end, while "5 push remote" keeps the whole text
        // after it.
        std::istringstream probe(raw);
        std::string f0, v0, a0;
        probe >> f0 >> v0 >> a0;
        if (!(v0 == "push" && (a0 == "remote" || a0 == "fail")) && hash != std::string::npos)
            text = raw.substr(0, hash);
        std::istringstream ss(text);
        std::string fs;
        if (!(ss >> fs)) continue;  // blank or comment
        ScriptEvent e;
        e.line = line;
        if (!parse_frames(fs, e))
            return bad("a frame number (or A-B/N, every N frames from A to B) must come first");
        if (!(ss >> e.verb)) return bad("a verb must follow the frame");
        std::getline(ss, e.rest);
        // rest keeps the inner spacing that args loses, which file names and push payloads need.
        // With nothing after the verb the search finds no character, and the erase empties the
        // text.
        e.rest.erase(0, e.rest.find_first_not_of(" \t"));
        std::istringstream as(e.rest);
        for (std::string a; as >> a;) e.args.push_back(a);
        std::string why = check(e);
        if (!why.empty()) return bad(why);
        out.push_back(std::move(e));
    }
    // The sort must be stable: lines with the same frame keep the order of the script, and
    // before_frame relies on that when it merges by line number.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return true;
}

// Expects an event that check has passed. A "dump" matches no branch and does nothing here,
// because dumps_due counts it at the end of the frame.
void apply_event(SimWorld& w, const ScriptEvent& e, std::multimap<int, ScriptEvent>& later) {
    auto num = [&](size_t i) { return static_cast<float>(std::strtod(e.args[i].c_str(), nullptr)); };
    auto fin = [&]() { return static_cast<int>(std::strtol(e.args[0].c_str(), nullptr, 10)); };
    const std::string& v = e.verb;
    if (v == "down") w.input->down(fin(), num(1), num(2));
    else if (v == "move") w.input->move(fin(), num(1), num(2));
    else if (v == "up" && e.args.size() == 3) w.input->up(fin(), num(1), num(2));
    else if (v == "up") w.input->up(fin());
    else if (v == "tap") {
        // A tap is a press now and a release queued under e.frame + 1. The copy gets three
        // arguments, so it is applied as a release with a position, at the same spot.
        w.input->down(0, num(0), num(1));
        ScriptEvent up = e;
        up.verb = "up";
        up.args = {"0", e.args[0], e.args[1]};
        later.emplace(e.frame + 1, up);
    } else if (v == "key" || v == "key-up") {
        // Enter travels as a newline character, a digit as itself. "key-up" shares this branch but
        // queues nothing further; check does not accept it as a verb in a script.
        const char k = e.args[0] == "enter" ? '\n' : e.args[0][0];
        w.input->key(k, v == "key");
        if (v == "key") {
            ScriptEvent up = e;
            up.verb = "key-up";
            later.emplace(e.frame + 1, up);
        }
    } else if (v == "back") w.input->back();
    else if (v == "space") w.input->space();
    else if (v == "pause") w.input->pause();
    else if (v == "hide") w.input->hide();
    else if (v == "show") w.input->show();
    else if (v == "network") w.sys->set_network(e.args[0] == "on");
    else if (v == "push") {
        PushReport r;
        // Cut from rest, not joined from args, so blanks inside the text survive: from "remote
        // {"sid": 7}" the payload is {"sid": 7}.
        std::string payload = e.rest.substr(e.rest.find(e.args[0]) + e.args[0].size());
        payload.erase(0, payload.find_first_not_of(" \t"));
        if (e.args[0] == "register") {
            r.kind = "register";
            r.token = payload;
        } else if (e.args[0] == "remote") {
            r.kind = "remote";
            r.data = payload;
        } else {
            // A failure is a registration report with status 0, which PushRegistration::report
            // logs as an error before it looks at the kind.
            r.kind = "register";
            r.status = 0;
            r.error = payload;
        }
        w.push->add(std::move(r));
    } else if (v == "record") w.rec->next_length(num(0));
    else if (v == "drop") w.input->give(read_user_file(e.rest));
    else if (v == "goto") w.game->goto_room(room_by_name(e.args[0]));
    else if (v == "display") {
        DisplayInfo d;
        parse_display(e.args[0], d);
        // The new size is in place before the resize is announced.
        w.sys->set_display(d);
        w.input->resize();
    }
}
// A repeat counts up to its end frame even when no step lands there: "10-45/10" last acts at 40
// but gives 45. An empty script gives 0.
int last_frame(const std::vector<ScriptEvent>& events) {
    int last = 0;
    for (auto& e : events) last = std::max(last, e.every ? e.until : e.frame);
    return last;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) {
    for (auto& e : events) {
        if (e.every) {
            // The latest end frame of all the repeats, which tells before_frame when none can
            // follow.
            repeats_until_ = std::max(repeats_until_, e.until);
            past_repeats_ = false;
            repeats_.push_back(std::move(e));
        } else {
            events_.push_back(std::move(e));
        }
    }
    // The repeats are put in line order, since they arrive sorted by first frame and the merge
    // below compares line numbers.
    std::stable_sort(repeats_.begin(), repeats_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.line < b.line; });
}

// Frames have to come in rising order, because next_ only moves forward through the single events.
void ScriptPlayer::before_frame(SimWorld& w, int f) {
    // Queued releases go in first, so a finger lifts before a new press in the same frame. Adding
    // to a multimap leaves the iterators of this loop valid.
    auto range = later_.equal_range(f);
    for (auto it = range.first; it != range.second; ++it) apply_event(w, it->second, later_);
    later_.erase(f);
    // The lines of this frame, once and repeated, in the order the script gives them.
    auto r = repeats_.begin();
    // Moves r to the next repeat due in this frame and stays on it until it is applied, so calling
    // it again in each round skips nothing.
    auto next_repeat = [&] {
        while (r != repeats_.end() && !due(*r, f)) ++r;
        return r != repeats_.end();
    };
    while (next_ < events_.size() && events_[next_].frame < f) ++next_;  // a frame skipped
    for (;;) {
        const bool once = next_ < events_.size() && events_[next_].frame == f;
        const bool again = next_repeat();
        if (!once && !again) break;
        if (once && (!again || events_[next_].line < r->line))
            apply_event(w, events_[next_++], later_);
        else
            apply_event(w, *r++, later_);
    }
    past_repeats_ = f >= repeats_until_;
}

// Counts the dumps of a frame from both lists, so two dump lines for one frame give two dumps.
int ScriptPlayer::dumps_due(int f) const {
    int n = 0;
    for (auto& e : repeats_) n += e.verb == "dump" && due(e, f);
    // before_frame left next_ just past this frame's single events, so walking back from it until
    // the frame number changes meets exactly those.
    for (size_t i = next_; i-- > 0 && events_[i].frame == f;) n += events_[i].verb == "dump";
    return n;
}

}  // namespace db
