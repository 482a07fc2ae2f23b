// The window app: the game on the SDL backend, in a portrait window (full screen on
// phones), at R frames a second.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include <SDL.h>  // on Windows and phones SDL provides the real entry point around main

#include "app/run_app.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Filled by parse and copied out by run. A server address left empty keeps the one in the game's
// settings, since make_app replaces it only when there is text.
struct Options {
    std::string storage;
    bool fullscreen = false;
    bool debug = false;
    std::string voice_server, ads_server, ca_file;
    bool network = true;
    long quit_after = 0;  // frames; 0 runs until closed (benchmarks use 1)
};

void usage(std::FILE* to) {
    std::fputs(
        "usage: dialbee [--storage DIR] [--fullscreen] [--debug] [--voice-server URL]\n"
        "               [--ads-server URL] [--ca-file PEM] [--network on|off]\n"
        "               [--quit-after-frames N]\n",
        to);
}

// False on the first unknown option, missing value or refused value. The options read before it
// are already stored in o by then, so a failed result must not be run.
bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like: "--storage --debug" names a folder
        // "--debug". Moving i on keeps the loop from reading the value as an option.
        auto val = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--storage") {
            if (!val(o.storage) || o.storage.empty()) return false;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--debug") {
            o.debug = true;
        } else if (a == "--voice-server") {
            if (!val(o.voice_server)) return false;
        } else if (a == "--ads-server") {
            if (!val(o.ads_server)) return false;
        } else if (a == "--ca-file") {
            if (!val(o.ca_file) || o.ca_file.empty()) return false;
        } else if (a == "--network") {
            if (!val(v) || (v != "on" && v != "off")) return false;
            o.network = v == "on";
        } else if (a == "--quit-after-frames") {
            if (!val(v)) return false;
            char* end = nullptr;
            o.quit_after = std::strtol(v.c_str(), &end, 10);
            // Without digits end stays at the start, and "12x" leaves it on the x; both are
            // refused. So is 0, which inside the program means no limit.
            if (end == v.c_str() || *end || o.quit_after < 1) return false;
        } else {
            return false;
        }
    }
    return true;
}

int run(const Options& opt) {
    db::SdlPlatformOptions po;
    po.storage = opt.storage;
    po.fullscreen = opt.fullscreen;
    po.debug = opt.debug;
    po.network = opt.network;
    po.ca_file = opt.ca_file;
    std::string error;
    std::unique_ptr<db::Platform> p = db::make_sdl_platform(po, error);
    if (!p) {
        std::fprintf(stderr, "dialbee: %s\n", error.c_str());
        return 1;
    }
    // Declared after p, so the game is destroyed before the platform it was built on.
    auto game = db::make_app(*p, {std::random_device{}(), opt.voice_server, opt.ads_server});
    long frames = 0;
    db::run_app(*p, *game, {nullptr, [&](bool more) {
        // Frames are counted only under a limit, as the first test stops the increment otherwise.
        if (opt.quit_after > 0 && ++frames == 1) {
            // For the start-up benchmark: when the first frame was on screen.
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
            std::fprintf(stderr, "first frame at %lld ns\n", static_cast<long long>(ns));
        }
        // With a limit of 2, the first frame leaves the count at 1 and goes on; the second makes
        // it 2 and ends the run.
        return more && !(opt.quit_after > 0 && frames >= opt.quit_after);
    }});
    // A failure during the run reaches the exit code only here, after the frame loop has returned.
    if (!p->failure.empty()) {
        std::fprintf(stderr, "dialbee: %s\n", p->failure.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    // Help is recognised only as the first argument; further along, parse refuses it as an unknown
    // option and the exit code is 2.
    if (argc > 1 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
        usage(stdout);
        return 0;
    }
    if (!parse(argc, argv, opt)) {
        usage(stderr);
        return 2;
    }
    return run(opt);
}
