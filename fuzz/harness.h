// What the fuzz targets share: registration, faults, and the whole app on the sim backend
// with its server answers, stored files and pushes taken from an input.
//
// A target is written once with DB_FUZZ_TARGET(name) { ... } in targets/<name>.cpp. The fuzz
// build (./dev fuzz) makes each one a libFuzzer program; the test suite links them all and
// replays every file of fuzz/corpus/<name>/ through its target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/sim_script.h"
#include "app/sim_world.h"
#include "platform/sim/scripted_http.h"
#include "soak/invariants.h"

namespace dbf {

using Target = void (*)(const uint8_t* data, size_t size);
struct Registrar {
    Registrar(const char* name, Target t);
};
struct Registered {
    std::string name;
    Target run;
};
const std::vector<Registered>& targets();

#ifdef DIALBEE_LIBFUZZER
#define DB_FUZZ_ENTRY(name)                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {      \
        dbfuzz_##name(data, size);                                                 \
        return 0;                                                                  \
    }
#else
#define DB_FUZZ_ENTRY(name)
#endif

#define DB_FUZZ_TARGET(name)                                                        \
    static void dbfuzz_##name(const uint8_t* data, size_t size);                    \
    static const dbf::Registrar dbfuzz_reg_##name(#name, &dbfuzz_##name);           \
    DB_FUZZ_ENTRY(name)                                                             \
    static void dbfuzz_##name(const uint8_t* data, size_t size)

// A property that does not hold: reported with the input's fault and the run stops
// (a crash to libFuzzer, which keeps the input).
[[noreturn]] void fault(const std::string& what);
// Names the input being run, for the fault's report (replays of a corpus).
void note_input(const std::string& name);

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A small pack file the app plays, and answers that make every exchange with the servers
// succeed, as the local servers give them; a target replaces the one it varies.
std::string good_wav();
std::string good_png();
std::string good_ogg();
void good_answers(db::ScriptedHttp& http);

struct StoredFile {
    std::string name, bytes;
};

// The whole app for one input: a storage folder of its own (emptied first), files stored
// before the start, answers from a table. Every frame is checked against the soak's
// invariants.
class AppRun {
public:
    struct Setup {
        db::PlatformKind kind = db::PlatformKind::android;
        bool network = true;
        unsigned seed = 1;
        bool answers = true;  // start from good_answers
        int kids_store = -1;  // the variant: 1 kids store, 0 not, -1 the build's
        std::vector<StoredFile> files;
        // Pack files damaged by the input itself are not the app's doing.
        bool check_pack_files = true;
    };
    explicit AppRun(const Setup& s);
    ~AppRun();

    db::SimWorld& w() { return *world_; }
    db::Game& g() { return *world_->game; }
    // An answer for addresses containing match, kept for later starts too.
    void answer(const std::string& match, std::string body, int http_code = 200, int status = 0);

    // Runs n frames (fewer once the app has ended), checking the invariants after each.
    void frames(int n);
    void tap(float x, float y);
    // Ends this run and starts the app again over the same storage (a later start), with
    // these files stored in between.
    void restart(bool network, const std::vector<StoredFile>& files = {});
    // The variant of the next start.
    void kids_store(int on) { setup_.kids_store = on; }
    // Plays a runner script from this frame on, for at most max_frames; gives the frames run.
    int play(std::vector<db::ScriptEvent> events, int max_frames);
    // Goes to a screen and lets it settle.
    void visit(db::Room r, int n = 30);
    // Taps the first n flags of the language grid, one after the other.
    void tap_flags(int n);
    // Taps the ten number keys of the main screen, one a frame.
    void press_keys();

private:
    void boot();
    Setup setup_;
    std::string storage_;
    std::unique_ptr<db::SimWorld> world_;
    dbs::QuietCheck quiet_;
    db::ScriptedHttp* http_ = nullptr;
    std::vector<db::ScriptedHttp::Answer> kept_;  // answers given, again after a restart
};

// The app in plan mode ("p1" from the start-up request) with the answer for match taken
// from the input, over five starts (one offline) that walk the plan's cycle.
void plan_mode(const std::string& match, const std::string& body);

}  // namespace dbf
