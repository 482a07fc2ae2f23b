/*
 * Runs the app on the sim backend for fuzz targets, with scripted HTTP answers, and aborts the
 * process at the first broken rule. Targets join one list through Registrar objects. An AppRun
 * empties the process's single storage folder, writes its files there, boots a world and drives
 * it; its taps, scripts and visits all pass through frames(), which checks each frame and reports
 * through fault(). Because the folder is shared, building a second AppRun while one is alive
 * deletes the first one's files.
 */
#include "harness.h"


#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "langpacks/obj_english.h"
#include "platform/temp_dir.h"
#include "platform/wav.h"
#include "soak/invariants.h"

namespace fs = std::filesystem;

namespace dbf {

namespace {

std::vector<Registered>& registry() {
    // Built on first use, so a global Registrar in another source file can add itself whatever the
    // order in which globals are set up.
    static std::vector<Registered> r;
    return r;
}

// One storage folder for the process, emptied for every input and removed at the end.
struct Folder {
    std::string path;
    Folder() {
        path = db::make_temp_dir("dialbee-fuzz-");
        if (path.empty()) fault("cannot make a storage folder");
    }
    // Runs at a normal exit only: fault() ends in abort(), which skips destructors, so the folder
    // then stays on disk.
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    const std::string& fresh() {
        std::error_code ec;
        for (auto& e : fs::directory_iterator(path, ec)) fs::remove_all(e.path(), ec);
        return path;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// The assets read once for the process; every input's app takes them from here.
const db::SimPlatform& assets_platform() {
    static const auto p = [] {
        db::SimPlatformConfig c;
        c.assets = DIALBEE_ASSET_DIR;
        c.real_http = false;
        return db::make_sim_platform(c);
    }();
    return *p;
}

}  // namespace

Registrar::Registrar(const char* name, Target t) { registry().push_back({name, t}); }

const std::vector<Registered>& targets() { return registry(); }

namespace {
std::string& input_name() {
    static std::string n;
    return n;
}
}  // namespace

void note_input(const std::string& name) { input_name() = name; }

// Does not return, and callers rely on that. The input line is left out when no name was noted.
void fault(const std::string& what) {
    std::fprintf(stderr, "dialbee fuzz fault: %s\n", what.c_str());
    if (!input_name().empty()) std::fprintf(stderr, "input: %s\n", input_name().c_str());
    std::fflush(stderr);
    std::abort();
}

// The length is passed because the bytes hold zeros; without it the string would end at the first
// one.
std::string good_png() {
    // A whole 1 x 1 PNG: a picture every loader takes.
    return std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
        "\0\0\0\x0aIDATx\x9c\x63\0\x01\0\0\x05\0\x01\x0d\x0a\x2d\xb4\0\0\0\0IEND\xae\x42\x60\x82",
        67);
}

// 441 equal samples at 22050 a second make 20 ms of sound.
std::string good_wav() { return db::wav_bytes(std::vector<int16_t>(441, 900), 22050); }

std::string good_ogg() {
    // Three pages: the identification header (mono, 22050 Hz), the comment and setup headers
    // (a setup that names its first codebook, as far as the players look), and the last,
    // ending the stream at granule 11025, half a second. Checksums as the players check.
    auto page = [](unsigned char type, uint64_t granule, uint32_t seq,
                   const std::vector<std::string>& packets) {
        // One lacing byte per packet, so a packet must stay under 255 bytes: 255 would mean that
        // it goes on in the next segment.
        std::string lacing, body;
        for (auto& p : packets) {
            lacing += static_cast<char>(p.size());
            body += p;
        }
        std::string p = "OggS";
        p += '\0';
        p += static_cast<char>(type);
        for (int i = 0; i < 8; ++i) p += static_cast<char>(granule >> (8 * i));
        p += std::string("\x01\0\0\0", 4);
        for (int i = 0; i < 4; ++i) p += static_cast<char>(seq >> (8 * i));
        p += std::string(4, '\0');
        p += static_cast<char>(packets.size());
        p += lacing + body;
        // The checksum is taken with its own four bytes still zero, then written at offset 22: 4
        // for OggS, 1 version, 1 type, 8 granule, 4 serial, 4 sequence. Changing a byte after this
        // makes it wrong.
        uint32_t crc = 0;
        for (unsigned char c : p) {
            crc ^= static_cast<uint32_t>(c) << 24;
            for (int k = 0; k < 8; ++k) crc = (crc << 1) ^ (crc & 0x80000000u ? 0x04c11db7u : 0);
        }
        for (int i = 0; i < 4; ++i) p[22 + i] = static_cast<char>(crc >> (8 * i));
        return p;
    };
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');                 // version
    id += '\x01';                               // channels
    // Little-endian: 0x5622 is 22050.
    id += std::string("\x22\x56\0\0", 4);       // 22050
    id += std::string(12, '\0');                // bitrates
    id += "\xb8\x01";                           // block sizes, framing
    const std::string comment = std::string("\x03vorbis\0\0\0\0\0\0\0\0\x01", 16);
    const std::string setup = std::string("\x05vorbis\0BCV\x01", 12);
    return page(2, 0, 0, {id}) + page(0, 0, 1, {comment, setup}) + page(4, 11025, 2, {});
}

void good_answers(db::ScriptedHttp& h) {
    // As the local servers answer (a WAV pack "es", an OGG-named pack "kr").
    h.answer("get_list.php",
             R"([[1,"English","en"],[2,"Español","es"],[5,"Deutsch","de"],[13,"한국어","kr"],)"
             R"(["f","0.wav","1.wav","2.wav","3.wav","4.wav","5.wav","6.wav","7.wav","8.wav","9.wav"]])");
    h.answer("set_loc.php", "ok");
    h.answer(".png", good_png());
    h.answer(".ogg", good_ogg());
    // This is part of the voice server's address set in boot(), so it stands below the narrower
    // matches that share that address.
    h.answer("num_ogg_loc/", good_wav());
    h.answer("adsrv.php", "http://ads.test/ads1");
    h.answer("ads1/ads_dat.php",
             R"({"ver":"3","lnk":"market://details?id=com.nestlark.other&referrer=dialbee","fil":"house.png"})");
    h.answer("get_plan.php",
             R"({"length": 3, "ads0": "plan/slot0", "start0": 0, "cnt0": 2, "ads2": "plan/slot2", "start2": 1, "cnt2": 0})");
    h.answer("plan/slot",
             R"({"lnk":"market://details?id=com.nestlark.slot0&referrer=dialbee","fil":"pic.png"})");
    h.answer("reg", "ok");
}

namespace {
void store(const std::string& root, const std::vector<StoredFile>& files) {
    for (auto& f : files) {
        // Refused names are skipped without a report, before the join below, where an absolute
        // name would replace root altogether.
        if (!db::Storage::safe_name(f.name)) continue;
        const fs::path p = fs::path(root) / f.name;
        std::error_code ec;
        fs::create_directories(p.parent_path(), ec);
        std::ofstream(p, std::ios::binary) << f.bytes;
    }
}
}  // namespace

AppRun::AppRun(const Setup& s) : setup_(s) {
    storage_ = folder().fresh();
    store(storage_, s.files);
    // Files with a slash go into subfolders, as pack files do, so the pack check would judge bytes
    // the input made up. It stays off through later restarts.
    for (auto& f : s.files)
        if (f.name.find('/') != std::string::npos) setup_.check_pack_files = false;
    boot();
}

AppRun::~AppRun() = default;

void AppRun::boot() {
    db::SimConfig cfg;
    cfg.seed = setup_.seed;
    cfg.storage = storage_;
    cfg.assets = DIALBEE_ASSET_DIR;
    cfg.assets_from = &assets_platform();
    cfg.opt.kind = setup_.kind;
    cfg.opt.network = setup_.network;
    cfg.kids_store = setup_.kids_store;
    cfg.voice_server = "http://voice.test/num_ogg_loc/";
    cfg.ads_server = "http://ads.test/";
    // The lambda holds this, so the AppRun must not move while the world lives. Ownership of the
    // client leaves with the return; http_ only borrows it.
    cfg.http_factory = [this](db::Storage& st) {
        auto h = std::make_unique<db::ScriptedHttp>(st);
        if (setup_.answers) good_answers(*h);
        // A new client knows nothing of earlier answer() calls, so they are put in again, ahead of
        // the good answers.
        for (auto a = kept_.rbegin(); a != kept_.rend(); ++a)
            h->answer_first(a->match, a->body, a->http_code, a->status);
        http_ = h.get();
        return h;
    };
    world_ = std::make_unique<db::SimWorld>(cfg);
    quiet_ = dbs::QuietCheck{};
    if (!world_->audio->exists("snd_note1")) fault("no sounds in " DIALBEE_ASSET_DIR);
    world_->start();
}

// Acts on the running app and, through kept_, on each later boot. A repeated match replaces its
// old entry, so kept_ has one per match. The live client is served first because the moves below
// empty body.
void AppRun::answer(const std::string& match, std::string body, int http_code, int status) {
    http_->answer_first(match, body, http_code, status);
    for (auto& a : kept_)
        if (a.match == match) {
            a = db::ScriptedHttp::Answer{match, status, std::move(body), http_code};
            return;
        }
    kept_.push_back(db::ScriptedHttp::Answer{match, status, std::move(body), http_code});
}

// Stops early once the app asks to quit. The quiet check's after_frame runs only if the invariants
// held, so a fault names the first rule found broken.
void AppRun::frames(int n) {
    for (int i = 0; i < n && !g().quit_requested(); ++i) {
        quiet_.before_frame(*world_);
        world_->frame();
        dbs::Limits lim;
        lim.pack_files = setup_.check_pack_files;
        std::string broken = dbs::check_invariants(*world_, lim);
        if (broken.empty()) broken = quiet_.after_frame(*world_);
        if (!broken.empty())
            fault(broken + " (frame " + std::to_string(g().frame_no()) + ")");
    }
}

// The press and the release fall in separate frames, so the app sees the finger down for one whole
// frame.
void AppRun::tap(float x, float y) {
    world_->input->down(0, x, y);
    frames(1);
    world_->input->up(0, x, y);
    frames(1);
}

void AppRun::restart(bool network, const std::vector<StoredFile>& files) {
    // The old world goes first, and with it the client that http_ points to. The folder is not
    // emptied, so the next app finds what this one saved, plus the new files.
    world_.reset();
    http_ = nullptr;
    store(storage_, files);
    for (auto& f : files)
        if (f.name.find('/') != std::string::npos) setup_.check_pack_files = false;
    setup_.network = network;
    // Each restart gets another seed, yet the run stays repeatable: 5, then 6, then 7.
    ++setup_.seed;
    boot();
}

// Event frames count from 0 at this call, not from the app's start. Returns how many frames were
// played.
int AppRun::play(std::vector<db::ScriptEvent> events, int max_frames) {
    db::ScriptPlayer player(std::move(events));
    int f = 0;
    for (; f < max_frames && !player.done() && !g().quit_requested(); ++f) {
        player.before_frame(*world_, f);
        frames(1);
    }
    return f;
}

void plan_mode(const std::string& match, const std::string& body) {
    AppRun::Setup s;
    s.files = {{"gruns.dat", "1"}};
    AppRun a(s);
    a.answer("adsrv.php", "p1");
    a.answer(match, body);
    // Four starts with a tap, then a fifth without. Only the fourth is offline, from
    // restart(false) at start 2, so it has just what the earlier ones stored.
    for (int start = 0; start < 4; ++start) {
        a.frames(12);
        a.tap(288, 512);  // where the plan's ad shows
        a.restart(start != 2);
    }
    a.frames(12);
}

void AppRun::visit(db::Room r, int n) {
    g().goto_room(r);
    frames(n);
}

void AppRun::tap_flags(int n) {
    for (int i = 0; i < n && g().room() == db::Room::room_lang; ++i) {
        // Gathered anew for each tap, as copied positions, because the frames run by a tap may
        // create or destroy flags. With three flags and n = 5, the loop returns at i = 3.
        std::vector<std::pair<float, float>> at;
        g().each<db::obj_english>([&](db::obj_english& f) { at.emplace_back(f.x, f.y); });
        if (static_cast<size_t>(i) >= at.size()) return;
        tap(at[i].first, at[i].second);
        frames(6);
    }
}

// The room is checked only once: if a tap leaves the main screen, the remaining taps land on
// whatever follows.
void AppRun::press_keys() {
    if (g().room() != db::Room::room_main) return;
    // The number keys 1 to 9 in three rows, then 0 under 8.
    for (int k = 0; k < 10; ++k) {
        // Key 5 is k = 4: x = 96 + 192 = 288, y = 435 + 110 = 545. Key 0 is k = 9: x = 288, y =
        // 435 + 330 = 765.
        const float x = k == 9 ? 288 : 96 + 192 * static_cast<float>(k % 3);
        const float y = 435 + 110 * static_cast<float>(k == 9 ? 3 : k / 3);
        tap(x, y);
    }
}

}  // namespace dbf
