// dialbee-soak: one seed of random hands on the whole app (sim backend, the real HTTP
// client against the local servers), checking the app's invariants after every frame.
// ./dev soak runs many of these at once against servers whose faults keep switching.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sim_world.h"
#include "platform/temp_dir.h"
#include "soak/invariants.h"
#include "soak/monkey.h"

namespace {

const char* const usage =
    "dialbee-soak --voice-server URL --ads-server URL [--seed N] [--frames N]\n"
    "  [--storage DIR] [--max-heap-mb N]\n"
    "Prints one JSON line of figures; exits 1 at the first broken invariant.\n";

struct Options {
    unsigned seed = 1;
    long long frames = 20000;
    std::string storage, voice, ads;
    long max_heap_mb = 0;  // 0 = no bound
};

[[noreturn]] void bad(const std::string& why) {
    std::fprintf(stderr, "dialbee-soak: %s\n%s", why.c_str(), usage);
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto val = [&]() -> std::string {
            if (i + 1 >= argc) bad(a + " needs a value");
            return argv[++i];
        };
        auto num = [&](const std::string& s) {
            char* end = nullptr;
            long long v = std::strtoll(s.c_str(), &end, 10);
            if (s.empty() || *end || v < 0) bad("bad number " + s);
            return v;
        };
        if (a == "--seed") o.seed = static_cast<unsigned>(num(val()));
        else if (a == "--frames") o.frames = num(val());
        else if (a == "--storage") o.storage = val();
        else if (a == "--voice-server") o.voice = val();
        else if (a == "--ads-server") o.ads = val();
        else if (a == "--max-heap-mb") o.max_heap_mb = static_cast<long>(num(val()));
        else if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else bad("unknown option " + a);
    }
    if (o.voice.empty() || o.ads.empty()) bad("--voice-server and --ads-server are needed");
    return o;
}

std::unique_ptr<db::SimWorld> boot(const Options& o, unsigned seed, bool network) {
    db::SimConfig cfg;
    cfg.seed = seed;
    cfg.storage = o.storage;
    cfg.opt.network = network;
    const db::PlatformKind kinds[] = {db::PlatformKind::android, db::PlatformKind::windows,
                                      db::PlatformKind::ios, db::PlatformKind::other};
    cfg.opt.kind = kinds[seed % 4];
    cfg.voice_server = o.voice;
    cfg.ads_server = o.ads;
    auto w = std::make_unique<db::SimWorld>(cfg);
    w->start();
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parse(argc, argv);
    bool own_storage = false;
    if (o.storage.empty()) {
        o.storage = db::make_temp_dir("dialbee-soak-");
        if (o.storage.empty()) bad("cannot make a storage folder");
        own_storage = true;
    }
    dbs::Monkey monkey(o.seed);
    auto w = boot(o, o.seed, monkey.network);
    int restarts = 0;
    double worst_ms = 0, worst_cpu_ms = 0;
    std::string worst_at;  // the frame of the most CPU time: which start, which screen
    size_t peak_heap = 0;
    long long done = 0;
    std::string broken;
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();

    // Each press of a key of an OGG pack holds a stream for 10 s, and a hand on the keypad
    // presses many: the bound is for streams that never go.
    dbs::Limits lim;
    lim.streams = 128;
    dbs::QuietCheck quiet;
    auto cpu_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    };
    auto one_frame = [&]() {
        const auto a = clock::now();
        const double c = cpu_ms();
        quiet.before_frame(*w);
        w->frame();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - a).count();
        const double on_cpu = cpu_ms() - c;
        // The thread's own time tells a slow frame from one the machine held up.
        if (on_cpu > worst_cpu_ms) {
            worst_cpu_ms = on_cpu;
            worst_at = "frame " + std::to_string(w->game->frame_no() - 1) + " of start " +
                       std::to_string(restarts) + " on " + db::room_name(w->game->room());
        }
        worst_ms = std::max(worst_ms, ms);
        ++done;
        broken = dbs::check_invariants(*w, lim);
        if (broken.empty()) broken = quiet.after_frame(*w);
        const size_t heap = dbs::heap_bytes();
        if (heap > peak_heap) peak_heap = heap;
        if (broken.empty() && o.max_heap_mb > 0 && heap > size_t(o.max_heap_mb) << 20)
            broken = "the app holds " + std::to_string(heap >> 20) + " MiB";
        if (!broken.empty()) return false;
        if (w->game->quit_requested()) {
            // The child left through the exit prompt; the phone is picked up again.
            w.reset();
            ++restarts;
            monkey.forget_fingers();
            w = boot(o, o.seed + 1000u * restarts, monkey.network);
            quiet = dbs::QuietCheck{};
        }
        return true;
    };

    bool ok = true;
    for (long long i = 0; i < o.frames && ok; ++i) {
        monkey.step(*w);
        ok = one_frame();
    }
    // Hands off; a grown-up presses back and taps the middle now and then: every screen
    // has a way home from there within a minute.
    if (ok) {
        monkey.hands_off(*w);
        bool home = false;
        for (int i = 0; i < 60 * db::R && !home && ok; ++i) {
            if (i % 120 == 60) w->input->back();
            if (i % 120 == 0) w->input->down(0, 288, 512);
            if (i % 120 == 1) w->input->up(0);
            const int quit_before = restarts;
            ok = one_frame();
            home = restarts != quit_before || w->game->room() == db::Room::room_main;
        }
        if (ok && !home) {
            ok = false;
            broken = std::string("no way home from ") + db::room_name(w->game->room());
        }
    }
    const double secs = std::chrono::duration<double>(clock::now() - t0).count();
    const int frame = w->game->frame_no();
    w.reset();
    if (own_storage) {
        std::error_code ec;
        std::filesystem::remove_all(o.storage, ec);
    }
    std::printf("{\"seed\":%u,\"frames\":%lld,\"seconds\":%.3f,\"fps\":%.0f,\"worst_frame_ms\":%.3f,"
                "\"worst_frame_cpu_ms\":%.3f,\"worst_cpu_frame\":\"%s\",\"peak_heap_mb\":%.1f,\"peak_rss_mb\":%.1f,"
                "\"restarts\":%d,\"ok\":%s}\n",
                o.seed, done, secs, done / (secs > 0 ? secs : 1), worst_ms, worst_cpu_ms, worst_at.c_str(),
                peak_heap / 1048576.0,
                dbs::peak_rss_kib() / 1024.0, restarts, ok ? "true" : "false");
    if (!ok) {
        std::fprintf(stderr, "dialbee-soak: seed %u, frame %d of start %d: %s\n", o.seed, frame,
                     restarts, broken.c_str());
        return 1;
    }
    return 0;
}
