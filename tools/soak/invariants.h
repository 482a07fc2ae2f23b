// What must hold after every frame of the app, whatever it was fed: the soak, its test and
// the fuzz targets check the same things.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace db {
class SimWorld;
}

namespace dbs {

struct Limits {
    size_t elements = 120;   // alive elements on any screen
    int streams = 12;        // open audio streams
    // Requests running or waiting their turn: a plan of 100 slots asks for a piece and a
    // picture each; what nobody waits for is cancelled.
    int requests = 256;
    size_t deferred = 64;    // pending deferred calls
    bool pack_files = true;  // also look at every file in the pack folders
};

// "" when everything holds, else what does not.
std::string check_invariants(db::SimWorld& w, const Limits& lim = {});

// The frames the app says will be quiet (Game::quiet_frames, which a desktop loop sleeps
// through and runs late) do nothing: no trace line and no change of picture, until input,
// an answer or a report comes. before_frame is called before every frame (a screen asked for
// from outside, as a script's goto does, is news the app could not foresee), after_frame
// after it; it gives "" while every promise held, else what broke one.
class QuietCheck {
public:
    void before_frame(db::SimWorld& w);
    std::string after_frame(db::SimWorld& w);
    long long promised() const { return promised_total_; }  // frames checked so far

private:
    int promised_ = 0;  // frames still promised quiet after this one
    long long lines_ = 0;
    long long promised_total_ = 0;
    std::vector<db::SimGraphics::Call> drawn_;  // the frame before
};

// "" when every file under a final name in a pack folder of storage is a whole one of its
// kind (a playable WAV, a whole Ogg), as a download must be to take that name.
std::string check_pack_files(const std::string& storage_root);

// Peak resident memory of this process so far, in KiB (with a sanitizer's shadow and
// quarantine, when it runs under one).
long peak_rss_kib();
// Bytes the app holds allocated right now (the sanitizer's count, else the C library's).
size_t heap_bytes();

}  // namespace dbs
