/*
 * Tests the state of a simulated app world and answers with text: an empty string when no rule is
 * broken, otherwise a description of the first one that is. check_invariants reads the game,
 * audio, HTTP and scheduler state at one moment, compares it with the caller's limits, and can
 * finish with a scan of the pack folders on disk. QuietCheck instead works across frames, carrying
 * the last draws and trace count forward to hold the game to its promise of quiet frames. The
 * memory readers stand apart and report process figures per platform.
 */
#include "soak/invariants.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <malloc.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <filesystem>

#include "app/sim_world.h"
#include "core/base_kinds.h"
#include "core/obj_bm_timeout.h"
#include "langpacks/obj_streams.h"
#include "phone/obj_dialer.h"
#include "platform/http_curl.h"
#include "platform/sim/scripted_http.h"
#include "platform/transfer_rules.h"

namespace fs = std::filesystem;

#ifndef _WIN32
// Weak, so the address is null when no sanitizer runtime is linked; test it before calling.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
#endif

namespace dbs {

// Looks one level below root. A root that cannot be opened yields no entries and so passes.
std::string check_pack_files(const std::string& root) {
    std::error_code ec;
    for (auto& dir : fs::directory_iterator(root, ec)) {
        if (!dir.is_directory(ec) || dir.path().filename() == "raster-cache") continue;
        for (auto& f : fs::directory_iterator(dir.path(), ec)) {
            const std::string name = f.path().filename().string();
            // A transfer in flight writes to a temporary beside its final name.
            if (db::Storage::is_temp_name(name) || !f.is_regular_file(ec)) continue;
            // A file that cannot be read is judged as if it were empty.
            const std::string bytes = db::read_regular_file(f.path().string()).value_or("");
            if (!db::content_ok(db::expect_for(&name), bytes))
                return "partial or foreign file in a pack folder: " +
                       dir.path().filename().string() + "/" + name + " (" +
                       std::to_string(bytes.size()) + " bytes)";
        }
    }
    return "";
}

std::string check_invariants(db::SimWorld& w, const Limits& lim) {
    using db::Room;
    auto& g = *w.game;
    const int n = g.room_number();
    // Rooms count from 1 to kRooms. This comes before room_name, whose result the later messages
    // use.
    if (n < 1 || n > db::kRooms) return "no screen (" + std::to_string(n) + ")";
    const std::string room = db::room_name(g.room());
    // Overlays suspend the dispatcher but never remove it.
    if (!g.find_any<db::obj_multy>()) return "no touch dispatcher on " + room;
    if (!g.find_any<db::obj_bg>()) return "no background on " + room;
    auto& st = g.app;
    if (st.snd_mode < 0 || st.snd_mode > 2) return "sound mode " + std::to_string(st.snd_mode);
    // Valid ids run from 0 to 17, matching the 18 phone book entries required below.
    if (st.call_id < 0 || st.call_id >= 18) return "call_id " + std::to_string(st.call_id);
    if (st.phones.size() != 18) return "phone book of " + std::to_string(st.phones.size());
    if (auto* d = g.find_any<db::obj_dialer>()) {
        // At most six digits: "123456" and an empty display pass, "1234567" fails here and "12a"
        // fails the next test.
        if (d->str.size() > 6) return "display holds " + d->str;
        if (d->str.find_first_not_of("0123456789") != std::string::npos)
            return "display holds " + d->str;
    }
    const size_t elements = g.snapshot().size();
    // This limit is exclusive, unlike the others: with a limit of 100, 100 elements already fail,
    // while 100 streams would pass a stream limit of 100.
    if (elements >= lim.elements)
        return std::to_string(elements) + " elements pile up on " + room;
    if (w.audio->streams_open() > lim.streams)
        return std::to_string(w.audio->streams_open()) + " streams open";
    if (auto* k = g.find_any<db::obj_streams>(); k && k->kept.size() > size_t(lim.streams))
        return std::to_string(k->kept.size()) + " streams kept";
    // Stays 0 if the inner client is neither of the two types below.
    int in_flight = 0;
    if (auto* c = dynamic_cast<db::CurlHttp*>(w.http->inner())) in_flight = c->in_flight();
    if (auto* s = dynamic_cast<db::ScriptedHttp*>(w.http->inner())) in_flight = s->in_flight();
    if (in_flight > lim.requests) return std::to_string(in_flight) + " requests in flight";
    // The backlog counts only while an obj_bm_timeout exists; otherwise its length is not limited.
    if (g.find_any<db::obj_bm_timeout>() && g.scheduler.entries().size() > lim.deferred)
        return std::to_string(g.scheduler.entries().size()) + " deferred calls pending";
    for (auto& [h, v] : w.audio->voices()) {
        // rfind with position 0 is a prefix test, so only names starting with snd_song match.
        if (g.room() != Room::room_main && v.name.rfind("snd_song", 0) == 0)
            return v.name + " plays on " + room;
        if (g.room() != Room::room_call && g.room() != Room::room_incoming && v.loop)
            return v.name + " loops on " + room;
    }
    // Reads whole files from disk, so it is optional and runs last.
    if (lim.pack_files) return check_pack_files(w.storage->root());
    return "";
}

// The soak measures on Linux; the Windows build (its tests replay the fuzz seeds) reports
// what the system counts of the process.
#ifdef _WIN32
long peak_rss_kib() {
    PROCESS_MEMORY_COUNTERS m{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m)) return 0;
    // Windows counts bytes; dividing by 1024 matches the KiB of the Linux version.
    return static_cast<long>(m.PeakWorkingSetSize / 1024);
}

size_t heap_bytes() {
    PROCESS_MEMORY_COUNTERS m{};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m)) return 0;
    return m.PagefileUsage;
}
#else
long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

size_t heap_bytes() {
    // A sanitizer replaces malloc with its own allocator, which mallinfo2 does not count.
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}
#endif

}  // namespace dbs

namespace dbs {

void QuietCheck::before_frame(db::SimWorld& w) {
    if (w.game->requested_room() != db::Room{}) promised_ = 0;
}

// Call once after each frame. If quiet_frames gives 3, the next three frames are checked as
// promised_ falls to 2, 1 and 0, and then the game is asked again. Input or news drops the rest of
// the promise.
std::string QuietCheck::after_frame(db::SimWorld& w) {
    const db::Game& g = *w.game;
    const long long lines = w.sys->written();
    std::string broke;
    if (g.had_input() || g.had_news()) {
        promised_ = 0;  // what the promise was made on has changed
    } else if (promised_ > 0) {
        --promised_;
        ++promised_total_;
        if (lines != lines_)
            broke = "frame " + std::to_string(g.frame_no() - 1) +
                    " was promised quiet but wrote a trace line" +
                    (w.sys->lines.empty() ? "" : " (" + w.sys->lines.back().dump() + ")");
        else if (w.gfx->changed()) {
            // Which draw changed, to name the element.
            std::string what = "a draw more or less";
            const auto& now = w.gfx->calls;
            // Compares only the shared length. If five draws become six and the first five match,
            // the default text stands.
            for (size_t i = 0; i < std::min(now.size(), drawn_.size()); ++i)
                if (!(now[i] == drawn_[i])) {
                    what = now[i].op + " " + now[i].name;
                    break;
                }
            broke = "frame " + std::to_string(g.frame_no() - 1) +
                    " was promised quiet but its picture changed (" + what + ")";
        }
    }
    // Refreshed even on unpromised frames, so the first promised one is compared with the frame
    // just before it.
    lines_ = lines;
    drawn_ = w.gfx->calls;
    // A loop asks again only after a frame it did not sleep through.
    if (promised_ == 0) promised_ = g.quiet_frames();
    return broke;
}

}  // namespace dbs
