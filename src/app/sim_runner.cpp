/*
 * Runs the game from the command line with no person at it and returns an exit code. run_sim turns
 * the arguments into a SimConfig, then looks for the assets, reads the script and opens the trace,
 * and only after that makes the world; what it refuses on the way ends in fail_usage. A tour then
 * steps the world itself and saves pictures, while a normal run lets a ScriptPlayer feed events
 * into the loop of run_app. In that loop one counter, current, ties script, dumps and screenshots
 * to the same frame.
 */
#include "app/sim_runner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/run_app.h"
#include "app/sim_script.h"
#include "app/sim_world.h"
#include "core/util.h"
#include "platform/file_path.h"
#include "platform/wav.h"

namespace db {

namespace {

// Leaves the process at once with code 2, so callers need no return after it and may use the
// checked value on the next line.
[[noreturn]] void fail_usage(const std::string& msg) {
    std::fprintf(stderr, "dialbee-sim: %s\n", msg.c_str());
    std::exit(2);
}

// All six numbers must be read, or the clock is refused. Their ranges are not checked, and t may
// be partly filled after a failure.
bool parse_clock(const std::string& s, LocalTime& t) {
    return std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour,
                       &t.minute, &t.second) == 6;
}

// Visits every screen and writes a screenshot of each: what ./dev shot shows.
int run_tour(SimWorld& w, const std::string& dir) {
    // Counts the pictures really written; the exit code at the end rests on it.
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
    for (int i = 0; i < 140; ++i) w.frame();
    shot("01_room_main");
    // Starts at 2 because screen 1 has just been taken. The 70 frames give each screen time to
    // settle before its picture.
    for (int r = 2; r <= kRooms; ++r) {
        w.game->goto_room(static_cast<Room>(r));
        for (int i = 0; i < 70; ++i) w.frame();
        char name[64];
        std::snprintf(name, sizeof name, "%02d_%s", r, room_name(static_cast<Room>(r)));
        shot(name);
    }
    // The family's recorder at work, with a microphone that hears a hum each time: the
    // count-in, a take with its meter, all ten recorded, and the picker that then offers it.
    std::vector<int16_t> hum(2 * 22050, 0);
    // Two seconds at 22050 samples a second, with sound from 0.5 s (11025) to 1.1 s (24255). The
    // second sine is half a wave over those 13230 samples, so the hum swells from silence to 9000
    // and fades out without a click.
    for (size_t i = 11025; i < 24255; ++i)
        hum[i] = static_cast<int16_t>(9000 * std::sin(i * 0.09) * std::sin((i - 11025) * M_PI / 13230));
    w.rec->set_microphone(true, hum, 22050);
    w.game->goto_room(Room::room_voice);
    for (int i = 0; i < 5; ++i) w.frame();
    // Down and up each get a frame of their own, so one press moves the world on by two frames.
    auto press = [&](float x, float y) {
        w.input->down(0, x, y);
        w.frame();
        w.input->up(0, x, y);
        w.frame();
    };
    // The same button is pressed for each of the ten takes. The first turn also stops for two
    // pictures, 50 and then 130 frames on; the 400 frames that end each turn let the take finish
    // before the next press.
    for (int d = 0; d < 10; ++d) {
        press(378, 625);  // record
        if (d == 0) {
            for (int i = 0; i < 50; ++i) w.frame();
            shot("12_room_voice_count_in");
            for (int i = 0; i < 130; ++i) w.frame();
            shot("13_room_voice_recording");
        }
        for (int i = 0; i < 400; ++i) w.frame();
    }
    shot("14_room_voice_recorded");
    w.game->goto_room(Room::room_lang);
    for (int i = 0; i < 70; ++i) w.frame();
    shot("15_room_lang_our_voice");
    // One written picture is enough for exit code 0; the tour fails only when none could be made.
    if (shots == 0) {
        std::fprintf(stderr, "dialbee-sim: no renderer here, so no screenshots\n");
        return 1;
    }
    return 0;
}

}  // namespace

int run_sim(int argc, char** argv) {
    SimConfig cfg;
    std::string script_path, trace_path, tour;
    // -1 stands for "not given" and is replaced further down by a length taken from the script. 0
    // is a real choice and runs no frame.
    long long frames = -1;
    bool delivery_live = false;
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
            // Read as a wide number and cut to unsigned, so a negative seed is accepted and wraps
            // round.
            long long s;
            if (!parse_int(val(), s)) fail_usage("--seed takes a number");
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
            // Only the first colon splits, so the path may hold more of them: "30:C:\a.png" is
            // frame 30 and the file "C:\a.png".
            auto colon = s.find(':');
            long long f;
            if (colon == std::string::npos || !parse_int(s.substr(0, colon), f) || f < 0)
                fail_usage("--screenshot takes F:FILE.png");
            screenshots.emplace_back(static_cast<int>(f), s.substr(colon + 1));
        } else if (a == "--voice-server") cfg.voice_server = val();
        else if (a == "--ads-server") cfg.ads_server = val();
        else if (a == "--ca-file") cfg.ca_file = val();
        else if (a == "--delivery") {
            std::string d = val();
            if (d != "fixed" && d != "live") fail_usage("--delivery takes fixed|live");
            delivery_live = d == "live";
        } else if (a == "--debug") cfg.opt.debug = true;
        else if (a == "--kids-store") cfg.kids_store = 1;
        else if (a == "--no-kids-store") cfg.kids_store = 0;
        else if (a == "--installed") cfg.opt.installed.insert(val());
        else if (a == "--tour") tour = val();
        else if (a == "--microphone") {
            cfg.opt.microphone = val();
            // A file the runner cannot hear would record silence without a word.
            if (cfg.opt.microphone != "none") {
                auto bytes = read_regular_file(cfg.opt.microphone, UserFile::kMaxUserFile * 8);
                // An unreadable file and one that is no such WAV both leave this empty, and they
                // share one message.
                auto heard = bytes ? wav_samples(*bytes) : std::nullopt;
                if (!heard || heard->empty())
                    fail_usage("--microphone takes a 16-bit PCM WAV file with sound in it, or none");
            }
        } else if (a == "--downloads") cfg.opt.downloads = val();
        else if (a == "--help" || a == "-h") {
            std::printf(
                "dialbee-sim [--storage DIR] [--frames N] [--script FILE] [--trace FILE]\n"
                "  [--platform android|ios|windows|other] [--seed N] [--clock 2026-01-31T07:03:00]\n"
                "  [--lang CODE] [--network on|off] [--display WxH[@DPI]] [--screenshot F:FILE.png]\n"
                "  [--voice-server URL] [--ads-server URL] [--ca-file PEM] [--delivery fixed|live]\n"
                "  [--debug] [--installed PACKAGE] [--kids-store | --no-kids-store] [--tour DIR]\n"
                "  [--microphone FILE.wav|none] [--downloads DIR]\n");
            // Help also tells where the assets were found. It returns before the check below, so
            // it works without them.
            std::string root = Assets::locate();
            std::printf("assets: %s\n", root.empty() ? "none found" : root.c_str());
            return 0;
        } else fail_usage("unknown option " + a);
    }

    std::vector<std::string> looked;
    // This call collects the folders that were tried, so that the message can list them.
    if (Assets::locate(&looked).empty()) {
        std::string where;
        for (auto& l : looked) where += " " + l;
        fail_usage("no assets found; looked in" + where);
    }

    std::vector<ScriptEvent> events;
    // A tour needs no script, so it does not wait on standard input. Any other run without
    // --script, or with "-", reads standard input to its end before the first frame.
    if (tour.empty()) {
        std::string error;
        bool ok;
        if (script_path.empty() || script_path == "-") {
            ok = read_script(std::cin, events, error);
        } else {
            std::ifstream in(fs_path(script_path));
            if (!in) fail_usage("cannot read " + script_path);
            ok = read_script(in, events, error);
        }
        if (!ok) fail_usage(error);
    }

    std::FILE* trace = stdout;
    if (!trace_path.empty() && trace_path != "-") {
        // Opening with "w" empties an existing file. It is done before the world is made, so an
        // unwritable path stops the run early.
        trace = open_file(trace_path, "w");
        if (!trace) fail_usage("cannot write " + trace_path);
    }
    if (!tour.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(fs_path(tour), ec);
        // The folder itself is tested, not the result of create_directories, which is false for a
        // folder that was already there.
        if (!std::filesystem::is_directory(fs_path(tour), ec))
            fail_usage("cannot make the folder " + tour + (ec ? ": " + ec.message() : ""));
    }
    cfg.trace = tour.empty() ? trace : nullptr;  // a tour prints only where its pictures are
    cfg.screenshots = !screenshots.empty() || !tour.empty();
    cfg.fixed_delivery = !delivery_live;
    int code = 0;
    {
        // The enclosing block destroys the world before the trace is flushed and closed below,
        // since cfg gave the world that same file.
        SimWorld w(cfg);
        if (!tour.empty()) {
            code = run_tour(w, tour);
        } else {
            // The two extra frames cover the last event and a release queued for the frame after
            // it. A tap at frame 10 gives 12 frames, 0 to 11, and its release comes in 11.
            if (frames < 0) frames = events.empty() ? 1 : last_frame(events) + 2;
            int current = 0;
            ScriptPlayer player(std::move(events));
            // The function refers to current and player, which therefore have to live until
            // run_app returns. current rises only in the after hook, so a dump carries the number
            // its events were played under.
            w.game->end_of_frame = [&]() {
                for (int d = player.dumps_due(current); d > 0; --d) {
                    w.sys->set_frame(current);
                    w.dump();
                }
                // Several pictures may ask for the same frame. One that cannot be written is
                // reported and the run goes on.
                for (auto& [f, path] : screenshots)
                    if (f == current && !w.gfx->screenshot(path))
                        std::fprintf(stderr, "dialbee-sim: could not write %s\n", path.c_str());
            };
            // The script's events of a frame go in just before it.
            run_app(w.platform, *w.game,
                    {[&] {
                         // Tested ahead of the events, so with a length of 0 nothing is played.
                         // With a length of 3 the frames are 0, 1 and 2, and the after hook ends
                         // the run when current reaches 3.
                         if (current >= frames) return false;
                         player.before_frame(w, current);
                         return true;
                     },
                     [&](bool more) { return ++current < frames && more; }});
        }
    }
    std::fflush(trace);
    // Standard output was not opened here, so it is flushed but left open.
    if (trace != stdout) std::fclose(trace);
    return code;
}

}  // namespace db
