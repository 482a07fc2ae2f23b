// What must hold after every frame of the app, whatever it was fed: the soak, its test and
// the fuzz targets check the same things.
#pragma once

#include <string>

namespace db {
class SimWorld;
}

namespace dbs {

struct Limits {
    size_t elements = 120;   // alive elements on any screen
    int streams = 12;        // open audio streams
    size_t watched = 32;     // abandoned downloads still watched
    size_t deferred = 64;    // pending deferred calls
    bool pack_files = true;  // also look at every file in the pack folders
};

// "" when everything holds, else what does not.
std::string check_invariants(db::SimWorld& w, const Limits& lim = {});

// "" when every .wav and .ogg file under a final name in a pack folder of storage is a
// whole sound.
std::string check_pack_files(const std::string& storage_root);

// Whether a stored pack file is a whole sound this app can play: RIFF/WAVE with its data
// chunk inside the file, or Ogg pages from the first "OggS" to the end of the file.
bool whole_sound(const std::string& name, const std::string& bytes);

// Peak resident memory of this process so far, in KiB (with a sanitizer's shadow and
// quarantine, when it runs under one).
long peak_rss_kib();
// Bytes the app holds allocated right now (the sanitizer's count, else the C library's).
size_t heap_bytes();

}  // namespace dbs
