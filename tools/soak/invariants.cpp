#include "soak/invariants.h"

#include <malloc.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/sim_world.h"
#include "core/base_kinds.h"
#include "core/obj_bm_timeout.h"
#include "langpacks/obj_abandoned.h"
#include "langpacks/obj_streams.h"
#include "phone/obj_dialer.h"

namespace fs = std::filesystem;

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace dbs {

namespace {

uint32_t le32(const std::string& b, size_t o) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[o + i]);
    return v;
}

bool whole_wav(const std::string& b) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool fmt = false;
    for (uint64_t o = 12; o + 8 <= b.size();) {
        const uint64_t len = le32(b, o + 4);
        if (b.compare(o, 4, "fmt ") == 0) fmt = true;
        if (b.compare(o, 4, "data") == 0) return fmt && o + 8 + len <= b.size();
        o += 8 + len + (len & 1);
    }
    return false;
}

bool whole_ogg(const std::string& b) {
    uint64_t o = 0;
    bool last_eos = false;
    while (o < b.size()) {
        if (o + 27 > b.size() || b.compare(o, 4, "OggS") != 0) return false;
        const unsigned nseg = static_cast<unsigned char>(b[o + 26]);
        if (o + 27 + nseg > b.size()) return false;
        uint64_t body = 0;
        for (unsigned i = 0; i < nseg; ++i) body += static_cast<unsigned char>(b[o + 27 + i]);
        last_eos = (static_cast<unsigned char>(b[o + 5]) & 4) != 0;
        o += 27 + nseg + body;
    }
    return o == b.size() && !b.empty() && last_eos;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::char_traits<char>::length(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

bool whole_sound(const std::string& name, const std::string& bytes) {
    if (ends_with(name, ".wav")) return whole_wav(bytes);
    if (ends_with(name, ".ogg")) return whole_ogg(bytes);
    return false;
}

std::string check_pack_files(const std::string& root) {
    std::error_code ec;
    for (auto& dir : fs::directory_iterator(root, ec)) {
        if (!dir.is_directory(ec) || dir.path().filename() == "raster-cache") continue;
        for (auto& f : fs::directory_iterator(dir.path(), ec)) {
            const std::string name = f.path().filename().string();
            // A transfer in flight writes to "<name>.part<pid>_<n>" beside its final name.
            if (name.find(".part") != std::string::npos || !f.is_regular_file(ec)) continue;
            // A name the player does not take (no .wav or .ogg) is never played.
            if (!ends_with(name, ".wav") && !ends_with(name, ".ogg")) continue;
            std::ifstream in(f.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            if (!whole_sound(name, ss.str()))
                return "partial or foreign file in a pack folder: " +
                       dir.path().filename().string() + "/" + name + " (" +
                       std::to_string(ss.str().size()) + " bytes)";
        }
    }
    return "";
}

std::string check_invariants(db::SimWorld& w, const Limits& lim) {
    using db::Room;
    auto& g = *w.game;
    const int n = g.room_number();
    if (n < 1 || n > db::kRooms) return "no screen (" + std::to_string(n) + ")";
    const std::string room = db::room_name(g.room());
    // Overlays suspend the dispatcher but never remove it.
    if (!g.find_any<db::obj_multy>()) return "no touch dispatcher on " + room;
    if (!g.find_any<db::obj_bg>()) return "no background on " + room;
    auto& st = g.app;
    if (st.snd_mode < 0 || st.snd_mode > 2) return "sound mode " + std::to_string(st.snd_mode);
    if (st.call_id < 0 || st.call_id >= 18) return "call_id " + std::to_string(st.call_id);
    if (st.phones.size() != 18) return "phone book of " + std::to_string(st.phones.size());
    if (auto* d = g.find_any<db::obj_dialer>()) {
        if (d->str.size() > 6) return "display holds " + d->str;
        if (d->str.find_first_not_of("0123456789") != std::string::npos)
            return "display holds " + d->str;
    }
    const size_t elements = g.snapshot().size();
    if (elements >= lim.elements)
        return std::to_string(elements) + " elements pile up on " + room;
    if (w.audio->streams_open() > lim.streams)
        return std::to_string(w.audio->streams_open()) + " streams open";
    if (auto* k = g.find_any<db::obj_streams>(); k && k->kept.size() > size_t(lim.streams))
        return std::to_string(k->kept.size()) + " streams kept";
    if (auto* a = g.find_any<db::obj_abandoned>(); a && a->watched.size() > lim.watched)
        return std::to_string(a->watched.size()) + " abandoned downloads watched";
    if (auto* t = g.find_any<db::obj_bm_timeout>(); t && t->list.size() > lim.deferred)
        return std::to_string(t->list.size()) + " deferred calls pending";
    for (auto& [h, v] : w.audio->voices()) {
        if (g.room() != Room::room_main && v.name.rfind("snd_song", 0) == 0)
            return v.name + " plays on " + room;
        if (g.room() != Room::room_call && g.room() != Room::room_incoming && v.loop)
            return v.name + " loops on " + room;
    }
    if (lim.pack_files) return check_pack_files(w.storage->root());
    return "";
}

long peak_rss_kib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

size_t heap_bytes() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    return mallinfo2().uordblks;
}

}  // namespace dbs
