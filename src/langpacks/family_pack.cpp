/*
 * Stores the ten recorded digits as separate WAV files, joins them into one checked file and takes
 * such a file apart again. Packing walks the stored digits in order, and one missing or unfit clip
 * makes the result empty. Opening parses and checks the given bytes wholly in memory before
 * storage is touched. Both directions judge clips by voice_clip_ok, so a pack written here holds
 * only clips that pass when it is opened.
 */
#include "langpacks/family_pack.h"

#include <cstdint>

#include "core/game.h"
#include "core/util.h"
#include "platform/wav.h"

namespace db {

namespace {
// The saved file: this line, then each digit's clip in order as a 32-bit little-endian
// length and its bytes, then a 64-bit FNV-1a of everything before it, so that a file cut
// short or damaged on its way is refused whole.
const std::string kPackMagic = "DIALBEE VOICE 1\n";
// Four seconds of 16-bit mono at 48 kHz take 384000 bytes, so a clip within the other limits fits
// easily.
constexpr size_t kMaxClipBytes = 1u << 20;

uint64_t pack_hash(const std::string& s, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(s[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

void put_le(std::string& s, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The caller makes sure that at + bytes stays inside s; nothing is checked here.
uint64_t get_le(const std::string& s, size_t at, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

}  // namespace

bool is_family(const std::string& code) { return code == kFamilyCode; }

std::string family_file(int digit) {
    return std::string(kFamilyCode) + "/" + std::to_string(digit) + ".wav";
}

std::string family_staged_file(int digit) {
    return std::string(kFamilyCode) + "/" + std::to_string(digit) + ".in";
}

bool voice_clip_ok(const std::string& bytes) {
    if (bytes.size() > kMaxClipBytes || !wav_playable(bytes)) return false;
    auto f = wav_format(bytes);
    auto seconds = wav_duration(bytes);
    return f && seconds && f->format == 1 && f->channels == 1 && f->bits == 16 &&
           f->rate >= kMinClipRate && f->rate <= kMaxClipRate && *seconds <= kMaxClipSeconds;
}

bool family_digit_ok(Game& g, int digit) {
    // One byte above the limit: a clip of exactly kMaxClipBytes is read whole, while a longer one
    // cannot pass as a clip of the allowed size.
    auto bytes = g.p.storage->read_all(family_file(digit), kMaxClipBytes + 1);
    return bytes && voice_clip_ok(*bytes);
}

int family_digits(Game& g) {
    int n = 0;
    for (int d = 0; d < kDigits; ++d) n += family_digit_ok(g, d);
    return n;
}

bool family_ready(Game& g) { return family_digits(g) == kDigits; }

std::string family_pack_file(Game& g) {
    std::string out = kPackMagic;
    for (int d = 0; d < kDigits; ++d) {
        auto bytes = g.p.storage->read_all(family_file(d), kMaxClipBytes + 1);
        if (!bytes || !voice_clip_ok(*bytes)) return "";
        put_le(out, bytes->size(), 4);
        out += *bytes;
    }
    // The hash is computed before put_le appends to out, so it covers the magic, lengths and clips
    // but not itself.
    put_le(out, pack_hash(out, out.size()), 8);
    return out;
}

bool family_pack_read(const std::string& b, std::string (&clips)[kDigits], PackOpen& why) {
    // Set ahead of each stage, so an early return already carries that stage's reason.
    why = PackOpen::not_ours;
    if (b.size() < kPackMagic.size() + 8 || b.compare(0, kPackMagic.size(), kPackMagic) != 0) return false;
    const size_t end = b.size() - 8;
    why = PackOpen::damaged;
    if (get_le(b, end, 8) != pack_hash(b, end)) return false;
    size_t at = kPackMagic.size();
    for (auto& clip : clips) {
        if (at + 4 > end) return false;
        const size_t n = static_cast<size_t>(get_le(b, at, 4));
        at += 4;
        // The check above leaves at no greater than end, so end - at cannot wrap; comparing n with
        // it keeps the clip out of the hash's eight bytes.
        if (n > kMaxClipBytes || n > end - at) return false;
        clip = b.substr(at, n);
        at += n;
    }
    if (at != end) return false;
    why = PackOpen::bad_clip;
    for (auto& clip : clips)
        if (!voice_clip_ok(clip)) return false;
    why = PackOpen::done;
    return true;
}

PackOpen family_pack_open(Game& g, const std::string& bytes) {
    std::string clips[kDigits];
    PackOpen why;
    if (!family_pack_read(bytes, clips, why)) return why;
    // All ten are written aside first; only then do they take the digits' names, so a disk
    // that fills up halfway leaves the voice there was.
    Storage& st = *g.p.storage;
    bool written = st.make_parent(family_staged_file(0));
    for (int d = 0; d < kDigits && written; ++d) written = st.write(family_staged_file(d), clips[d]);
    for (int d = 0; d < kDigits && written; ++d) written = st.rename(family_staged_file(d), family_file(d));
    // Runs after success and failure alike; after a full success the renames have left nothing
    // here to remove.
    for (int d = 0; d < kDigits; ++d)
        if (st.exists(family_staged_file(d))) st.remove(family_staged_file(d));
    return written ? PackOpen::done : PackOpen::not_kept;
}

}  // namespace db
