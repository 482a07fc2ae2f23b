/*
 * Runs the game without a player: it turns the command line into a SimConfig, reads a script of
 * events tied to frame numbers and feeds them to a SimWorld frame by frame. Each script line is
 * parsed and checked before the world is built, so apply can use its arguments without testing
 * them again. Dumps and screenshots are taken from the game's end-of-frame hook, while input goes
 * in before the frame. With --tour no script is read, and the screens are visited and pictured
 * instead. Bad options, scripts or files end the process with 2.
 */
#include "app/sim_runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/sim_world.h"
#include "core/util.h"

namespace db {

namespace {

// One script line. args is the text after the verb split at white space; rest is the same text
// unsplit, so the spaces inside a JSON payload survive.
struct Event {
    int frame = 0;
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // everything after the verb, for JSON and texts
};

// Never returns, so callers go on without an else. It is called only while options and files are
// being read, before a SimWorld exists.
[[noreturn]] void fail_usage(const std::string& msg) {
    std::fprintf(stderr, "dialbee-sim: %s\n", msg.c_str());
    std::exit(2);
}

// Reads a whole base-10 token; out is written only on success. errno is cleared first because
// strtoll sets it on overflow but does not reset it. "12x" fails since end stops at the x.
bool parse_int(const std::string& s, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole token must be the number: a NUL byte inside it would hide the rest.
    if (end != s.c_str() + s.size() || errno) return false;
    out = v;
    return true;
}

// Positions and lengths are kept as float and turned into sample counts, so a number
// must be finite and no larger than `limit` in size.
constexpr double kMaxPosition = 1e6;   // layout units, far off any screen
constexpr double kMaxRecording = 300;  // seconds; the recorder stops growing there

// strtod also takes "inf", "nan" and exponents. The finite test refuses the first two and an
// overflow such as "1e999", which comes back as infinity.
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
const char* const kDisplayUsage =
    "takes WxH[@DPI]: W and H whole pixels from 120 to 16384, W/H from 1/4 to 4, DPI a "
    "number from 50 to 2000";

// Stricter than parse_int, which would let a sign or leading blanks through. max_len keeps the
// number short before it is converted.
bool all_digits(const std::string& s, size_t max_len) {
    return !s.empty() && s.size() <= max_len &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes d only when every part is good. "1080x2400@420" has x at 4 and @ at 9, so the width is
// the first 4 characters, the height the 9 - 4 - 1 = 4 characters after the x, and the density the
// rest. Without an @ the density is 480.
bool parse_display(const std::string& s, DisplayInfo& d) {
    const size_t x = s.find('x'), at = s.find('@');
    // An @ before the x must be refused here: at - x - 1 below is unsigned and would wrap.
    if (x == std::string::npos || (at != std::string::npos && at < x)) return false;
    const std::string ws = s.substr(0, x);
    const std::string hs = s.substr(x + 1, at == std::string::npos ? std::string::npos : at - x - 1);
    long long w = 0, h = 0;
    if (!all_digits(ws, 5) || !all_digits(hs, 5) || !parse_int(ws, w) || !parse_int(hs, h))
        return false;
    if (w < kMinSide || w > kMaxSide || h < kMinSide || h > kMaxSide) return false;
    // Multiplying instead of dividing avoids rounding at the limit: 16384x4096 is exactly 4:1 and
    // passes, while 16384x4095 fails because 4 * 4095 is 16380.
    if (w > kMaxShape * h || h > kMaxShape * w) return false;
    double dpi = 480;
    if (at != std::string::npos) {
        const std::string ds = s.substr(at + 1);
        // digits with at most one point between them: no sign, exponent, nan or inf
        const size_t dot = ds.find('.');
        // Digits are needed on both sides of a point, so "160." and ".5" are refused. In "1.2.3"
        // the second part is "2.3", which fails on its own point.
        const bool plain = dot == std::string::npos
                               ? all_digits(ds, 6)
                               : all_digits(ds.substr(0, dot), 6) && all_digits(ds.substr(dot + 1), 6);
        if (!plain || !parse_num(ds, dpi) || dpi < kMinDpi || dpi > kMaxDpi) return false;
    }
    d = DisplayInfo{static_cast<int>(w), static_cast<int>(h), static_cast<float>(dpi),
                    static_cast<int>(w), static_cast<int>(h)};
    return true;
}

// Checks one script line; "" when it is good, else why not.
std::string check(const Event& e) {
    // apply indexes args and ignores conversion failures, so whatever it reads has to be proved
    // good here. A new verb needs a branch in both functions, unless it is handled elsewhere as
    // dump is.
    auto nargs = e.args.size();
    auto finger = [&](size_t i) {
        long long f;
        return i < nargs && parse_int(e.args[i], f) && f >= 0 && f <= 4;
    };
    auto nums = [&](size_t from, size_t n) {
        // The index is tested before the argument is read, so a line that is too short gives an
        // error text and not a read past the end.
        for (size_t i = from; i < from + n; ++i) {
            double d;
            if (i >= nargs || !parse_num(e.args[i], d)) return false;
        }
        return true;
    };
    const std::string& v = e.verb;
    if (v == "down" || v == "move")
        return nargs == 3 && finger(0) && nums(1, 2) ? "" : v + " takes FINGER X Y";
    if (v == "up")
        return (nargs == 1 && finger(0)) || (nargs == 3 && finger(0) && nums(1, 2))
                   ? ""
                   : "up takes FINGER [X Y]";
    if (v == "tap") return nargs == 2 && nums(0, 2) ? "" : "tap takes X Y";
    if (v == "back" || v == "space" || v == "pause" || v == "dump")
        return nargs == 0 ? "" : v + " takes nothing";
    if (v == "network")
        return nargs == 1 && (e.args[0] == "on" || e.args[0] == "off") ? "" : "network takes on|off";
    // register takes exactly one word. remote and fail need at least one word of payload but may
    // have many, as apply takes their text from rest.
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
    if (v == "goto")
        return nargs == 1 && room_by_name(e.args[0]) != Room::none ? "" : "goto takes a screen name";
    if (v == "display") {
        DisplayInfo d;
        return nargs == 1 && parse_display(e.args[0], d) ? "" : std::string("display ") + kDisplayUsage;
    }
    return "unknown verb " + v;
}

// Reads the stream to its end and returns the events in frame order. The first bad line prints its
// number and ends the process with 2, so a returned list is wholly checked.
std::vector<Event> parse_script(std::istream& in) {
    std::vector<Event> out;
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        auto hash = raw.find('#');
        // A '#' inside a JSON text of "push remote" is data, not a comment.
        std::string text = raw;
        std::istringstream probe(raw);
        std::string f0, v0, a0;
        probe >> f0 >> v0 >> a0;
        if (!(v0 == "push" && (a0 == "remote" || a0 == "fail")) && hash != std::string::npos)
            text = raw.substr(0, hash);
        std::istringstream ss(text);
        std::string fs;
        if (!(ss >> fs)) continue;  // blank or comment
        Event e;
        e.line = line;
        long long f;
        // The upper limit also keeps the later sums, frame + 1 for a tap and frame + 2 for the
        // run's length, well inside an int.
        if (!parse_int(fs, f) || f < 0 || f > 100000000) {
            std::fprintf(stderr, "dialbee-sim: script line %d: a frame number must come first\n", line);
            std::exit(2);
        }
        e.frame = static_cast<int>(f);
        if (!(ss >> e.verb)) {
            std::fprintf(stderr, "dialbee-sim: script line %d: a verb must follow the frame\n", line);
            std::exit(2);
        }
        std::getline(ss, e.rest);
        // For a verb with nothing after it, find_first_not_of gives npos and erase clears the
        // whole string, which leaves args empty.
        e.rest.erase(0, e.rest.find_first_not_of(" \t"));
        std::istringstream as(e.rest);
        for (std::string a; as >> a;) e.args.push_back(a);
        std::string why = check(e);
        if (!why.empty()) {
            std::fprintf(stderr, "dialbee-sim: script line %d: %s\n", line, why.c_str());
            std::exit(2);
        }
        out.push_back(std::move(e));
    }
    // The frame loop walks this list with one index and needs ascending frames. The sort is stable
    // so that events of the same frame keep their script order.
    std::stable_sort(out.begin(), out.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return out;
}

// Carries out one checked event on the world's simulated devices. Events that must follow in a
// later frame are put into later, which the frame loop empties. dump has no branch here, because
// run_sim handles it at the end of the frame.
void apply(SimWorld& w, const Event& e, std::multimap<int, Event>& later) {
    auto num = [&](size_t i) { return static_cast<float>(std::strtod(e.args[i].c_str(), nullptr)); };
    auto fin = [&]() { return static_cast<int>(std::strtol(e.args[0].c_str(), nullptr, 10)); };
    const std::string& v = e.verb;
    if (v == "down") w.input->down(fin(), num(1), num(2));
    else if (v == "move") w.input->move(fin(), num(1), num(2));
    else if (v == "up" && e.args.size() == 3) w.input->up(fin(), num(1), num(2));
    else if (v == "up") w.input->up(fin());
    else if (v == "tap") {
        // A tap is a press now and a release one frame on. "10 tap 200 300" presses finger 0 in
        // frame 10 and queues an up with the arguments 0, 200, 300 for frame 11, which then takes
        // the three-argument branch above.
        w.input->down(0, num(0), num(1));
        Event up = e;
        up.verb = "up";
        up.args = {"0", e.args[0], e.args[1]};
        later.emplace(e.frame + 1, up);
    } else if (v == "back") w.input->back();
    else if (v == "space") w.input->space();
    else if (v == "pause") w.input->pause();
    else if (v == "network") w.sys->set_network(e.args[0] == "on");
    else if (v == "push") {
        PushReport r;
        // The payload is cut from rest and not joined from args, which would lose repeated spaces.
        // rest has no leading blanks, so the first match of args[0] is at position 0, and the text
        // after it, trimmed at the front, is the payload.
        std::string payload = e.rest.substr(e.rest.find(e.args[0]) + e.args[0].size());
        payload.erase(0, payload.find_first_not_of(" \t"));
        if (e.args[0] == "register") {
            r.kind = "register";
            r.token = payload;
        } else if (e.args[0] == "remote") {
            r.kind = "remote";
            r.data = payload;
        } else {
            // A failure is reported as a register report with status 0 and an error text, not as a
            // kind of its own.
            r.kind = "register";
            r.status = 0;
            r.error = payload;
        }
        w.push->add(std::move(r));
    } else if (v == "record") w.rec->next_length(num(0));
    else if (v == "goto") w.game->goto_room(room_by_name(e.args[0]));
    else if (v == "display") {
        // check has already parsed the same text, so the result needs no test. resize takes no
        // size, so the new display is set first.
        DisplayInfo d;
        parse_display(e.args[0], d);
        w.sys->set_display(d);
        w.input->resize();
    }
}

// Good only when all six fields were converted. On failure t may be partly written, but the caller
// exits then.
bool parse_clock(const std::string& s, LocalTime& t) {
    return std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                       &t.minute, &t.second) == 6;
}

// Visits every screen and writes a screenshot of each: what ./dev shot shows.
int run_tour(SimWorld& w, const std::string& dir) {
    // Counts only pictures really written, so that the test at the end can tell a run without a
    // renderer from a good one.
    int shots = 0;
    auto shot = [&](const std::string& name) {
        std::string path = dir + "/" + name + ".png";
        if (w.gfx->screenshot(path)) {
            std::printf("%s\n", path.c_str());
            ++shots;
        }
    };
    w.start();
    for (int i = 0; i < 3; ++i) w.frame();
    shot("00_room_main_start");
    // Lets the start screen run on, so the second picture shows it after 143 frames where the
    // first shows it after 3.
    for (int i = 0; i < 140; ++i) w.frame();
    shot("01_room_main");
    // Starts at 2 because the 00_ and 01_ pictures already cover the start screen. Each screen
    // gets 70 frames before its picture.
    for (int r = 2; r <= kRooms; ++r) {
        w.game->goto_room(static_cast<Room>(r));
        for (int i = 0; i < 70; ++i) w.frame();
        char name[64];
        std::snprintf(name, sizeof name, "%02d_%s", r, room_name(static_cast<Room>(r)));
        shot(name);
    }
    if (shots == 0) {
        std::fprintf(stderr, "dialbee-sim: no renderer here, so no screenshots\n");
        return 1;
    }
    return 0;
}

}  // namespace

// Works in a fixed order: options, assets, script, trace file, then the world. Everything that can
// be refused is refused before the game starts. Returns 0, or 1 from a tour that wrote no picture.
int run_sim(int argc, char** argv) {
    SimConfig cfg;
    std::string script_path, trace_path, tour;
    // -1 means that no --frames was given; the length is then worked out from the script.
    long long frames = -1;
    std::vector<std::pair<int, std::string>> screenshots;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto val = [&]() -> std::string {
            if (i + 1 >= argc) fail_usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--storage") cfg.storage = val();
        else if (a == "--frames") {
            if (!parse_int(val(), frames) || frames < 0) fail_usage("--frames takes a number");
        } else if (a == "--script") script_path = val();
        else if (a == "--trace") trace_path = val();
        else if (a == "--platform") {
            std::string p = val();
            if (p == "android") cfg.opt.kind = PlatformKind::android;
            else if (p == "ios") cfg.opt.kind = PlatformKind::ios;
            else if (p == "windows") cfg.opt.kind = PlatformKind::windows;
            else if (p == "other") cfg.opt.kind = PlatformKind::other;
            else fail_usage("--platform takes android|ios|windows|other");
        } else if (a == "--seed") {
            long long s;
            if (!parse_int(val(), s)) fail_usage("--seed takes a number");
            // A negative seed is accepted and wraps: -1 becomes the largest unsigned value.
            cfg.seed = static_cast<unsigned>(s);
        } else if (a == "--clock") {
            if (!parse_clock(val(), cfg.opt.clock)) fail_usage("--clock takes 2026-01-31T07:03:00");
        } else if (a == "--lang") cfg.opt.lang = val();
        else if (a == "--network") {
            std::string n = val();
            if (n != "on" && n != "off") fail_usage("--network takes on|off");
            cfg.opt.network = n == "on";
        } else if (a == "--display") {
            std::string d = val();
            if (!parse_display(d, cfg.opt.display))
                fail_usage(std::string("--display ") + kDisplayUsage + ", not " + json(d).dump());
        } else if (a == "--screenshot") {
            std::string s = val();
            auto colon = s.find(':');
            long long f;
            // Splits at the first colon only, so the path may hold more: "10:C:/a.png" is frame 10
            // and the file "C:/a.png".
            if (colon == std::string::npos || !parse_int(s.substr(0, colon), f) || f < 0)
                fail_usage("--screenshot takes F:FILE.png");
            screenshots.emplace_back(static_cast<int>(f), s.substr(colon + 1));
        } else if (a == "--voice-server") cfg.voice_server = val();
        else if (a == "--ads-server") cfg.ads_server = val();
        else if (a == "--debug") cfg.opt.debug = true;
        else if (a == "--kids-store") cfg.kids_store = 1;
        else if (a == "--no-kids-store") cfg.kids_store = 0;
        else if (a == "--installed") cfg.opt.installed.insert(val());
        else if (a == "--tour") tour = val();
        else if (a == "--help" || a == "-h") {
            std::printf(
                "dialbee-sim [--storage DIR] [--frames N] [--script FILE] [--trace FILE]\n"
                "  [--platform android|ios|windows|other] [--seed N] [--clock 2026-01-31T07:03:00]\n"
                "  [--lang CODE] [--network on|off] [--display WxH[@DPI]] [--screenshot F:FILE.png]\n"
                "  [--voice-server URL] [--ads-server URL] [--debug] [--installed PACKAGE]\n"
                "  [--kids-store | --no-kids-store] [--tour DIR]\n");
            std::string root = Assets::locate();
            std::printf("assets: %s\n", root.empty() ? "none found" : root.c_str());
            return 0;
        } else fail_usage("unknown option " + a);
    }

    // Asked again with a list so that the message can name each place searched.
    std::vector<std::string> looked;
    if (Assets::locate(&looked).empty()) {
        std::string where;
        for (auto& l : looked) where += " " + l;
        fail_usage("no assets found; looked in" + where);
    }

    std::vector<Event> events;
    if (tour.empty()) {
        // Without --script, or with "-", the script comes from standard input and is read to its
        // end before the first frame.
        if (script_path.empty() || script_path == "-") {
            events = parse_script(std::cin);
        } else {
            std::ifstream in(script_path);
            if (!in) fail_usage("cannot read " + script_path);
            events = parse_script(in);
        }
    }

    std::FILE* trace = stdout;
    if (!trace_path.empty() && trace_path != "-") {
        trace = std::fopen(trace_path.c_str(), "w");
        if (!trace) fail_usage("cannot write " + trace_path);
    }
    cfg.trace = tour.empty() ? trace : nullptr;  // a tour prints only where its pictures are
    cfg.screenshots = !screenshots.empty() || !tour.empty();
    int code = 0;
    {
        // The world lives in its own block so that it is destroyed, and done with the trace,
        // before the file is flushed and closed below.
        SimWorld w(cfg);
        if (!tour.empty()) {
            code = run_tour(w, tour);
        } else {
            // A script whose last event is at frame 10 runs 12 frames, 0 to 11. The extra frame
            // lets a tap in frame 10 get its release in frame 11.
            if (frames < 0) frames = events.empty() ? 1 : events.back().frame + 2;
            std::multimap<int, Event> later;
            size_t next = 0;
            int current = 0;
            std::vector<int> dumps;
            // current is raised only after w.frame() has returned, so inside the hook it still
            // names the frame being finished. The lambda holds references to current, dumps and
            // screenshots, which must live as long as frames are run.
            w.game->end_of_frame = [&]() {
                for (int d : dumps)
                    if (d == current) {
                        w.sys->set_frame(current);
                        w.dump();
                    }
                for (auto& [f, path] : screenshots)
                    if (f == current && !w.gfx->screenshot(path))
                        std::fprintf(stderr, "dialbee-sim: could not write %s\n", path.c_str());
            };
            for (const auto& e : events)
                if (e.verb == "dump") dumps.push_back(e.frame);
            w.start();
            // The runner is the platform's frame step: the script's events of a frame go in
            // just before it.
            if (frames > 0)
                w.platform.run([&] {
                    // Queued releases go in before the script's own events of the frame. Applying
                    // one can add to later, but only for the next frame, and inserting into a
                    // multimap leaves these iterators valid.
                    auto range = later.equal_range(current);
                    for (auto it = range.first; it != range.second; ++it) apply(w, it->second, later);
                    later.erase(current);
                    // Every frame from 0 is visited in turn, so next never falls behind. Events at
                    // or past the frame limit are simply not played.
                    while (next < events.size() && events[next].frame == current)
                        apply(w, events[next++], later);
                    w.frame();
                    // The count is raised first and then compared: with 3 frames, 0, 1 and 2 are
                    // played. The test comes after a frame, so --frames 0 has to be caught before
                    // run is called.
                    return ++current < frames && !w.game->quit_requested();
                });
        }
    }
    std::fflush(trace);
    // Standard output is only flushed, since this function did not open it.
    if (trace != stdout) std::fclose(trace);
    return code;
}

}  // namespace db
