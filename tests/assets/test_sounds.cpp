// The generated sounds: every name of docs/assets.md, as real 16-bit WAV files with sane
// lengths at the app's one loudness, and loops that meet at zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/loudness.h"

namespace {

// The sounds are read from the build tree, while the list they are checked against comes from the
// source tree.
const std::string kSoundDir = DIALBEE_BINARY_DIR "/assets/sounds";

// A file that cannot be opened gives an empty string, so a missing sound fails later in load() as
// "not RIFF/WAVE", and a missing document gives no names.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string trim(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '`')) s.erase(0, 1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '`')) s.pop_back();
    return s;
}

// Names in the first column of the Sounds table; "a1 … a10" is a range, "a, b" a list.
std::set<std::string> asset_sounds() {
    std::istringstream in(slurp(DIALBEE_SOURCE_DIR "/docs/assets.md"));
    std::set<std::string> names;
    std::string line;
    bool in_sounds = false;
    while (std::getline(in, line)) {
        // Each "## " heading sets the flag afresh, so the next heading ends the section; "### "
        // does not match the prefix and leaves it alone.
        if (line.rfind("## ", 0) == 0) in_sounds = line == "## Sounds";
        // Asking for a space after the bar also drops a rule written as "|---".
        if (!in_sounds || line.rfind("| ", 0) != 0 || line.rfind("| name", 0) == 0) continue;
        std::string cell = line.substr(2, line.find('|', 2) - 2);
        std::stringstream parts(cell);
        std::string part;
        while (std::getline(parts, part, ',')) {
            part = trim(part);
            // The ellipsis is three bytes in UTF-8, hence the dots + 3 where the upper end is cut
            // out.
            auto dots = part.find("\xE2\x80\xA6");  // …
            if (dots == std::string::npos) {
                names.insert(part);
                continue;
            }
            std::smatch a, b;
            std::string lo = trim(part.substr(0, dots)), hi = trim(part.substr(dots + 3));
            // The lazy prefix leaves all the trailing digits to the second group: "a10" splits
            // into "a" and "10", where a greedy one would give "a1" and "0".
            static const std::regex numbered("(.*?)([0-9]+)");
            if (!std::regex_match(lo, a, numbered) || !std::regex_match(hi, b, numbered) || a[1] != b[1]) {
                ADD_FAILURE() << "cannot read the range " << part;
                continue;
            }
            for (int i = std::stoi(a[2]); i <= std::stoi(b[2]); ++i) names.insert(a[1].str() + std::to_string(i));
        }
    }
    return names;
}

// An empty error means the data chunk was read. The tests look at error first, since a failed load
// can leave the format fields at zero and s empty.
struct Wav {
    std::string error;
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> s;
    // Counts samples of all channels together, so it is the playing time for mono only; a rate of
    // zero gives 0 rather than a division by zero.
    double seconds() const { return rate ? double(s.size()) / rate : 0; }
    // Decibels below full scale: a peak of 16384 gives about -6.02. Widening to int before abs
    // lets -32768 count as 32768, and -200 stands for silence, whose logarithm has no finite
    // value.
    double peak_db() const {
        int p = 0;
        for (int16_t v : s) p = std::max(p, std::abs(int(v)));
        return p ? 20 * std::log10(p / 32768.0) : -200;
    }
};

// Walks the RIFF chunks, skipping those it does not know, and stops at the data chunk. The format
// fields are filled only if "fmt " comes before "data". Each failing return sets error and then
// hands back w through the comma operator.
Wav load(const std::string& path) {
    Wav w;
    std::string b = slurp(path);
    // Bytes pass through uint8_t because char may be signed, and a byte of 0x80 or more would then
    // spread its sign over the higher bits.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 4, "WAVE")) return w.error = "not RIFF/WAVE", w;
    // The RIFF size leaves out its own tag and size field, eight bytes: a file of 96044 bytes must
    // say 96036.
    if (u32(4) != b.size() - 8) return w.error = "RIFF size does not match the file", w;
    for (size_t at = 12; at + 8 <= b.size();) {
        std::string id = b.substr(at, 4);
        size_t size = u32(at + 4), body = at + 8;
        if (body + size > b.size()) return w.error = "chunk " + id + " runs past the end", w;
        if (id == "fmt ") {
            w.format = u16(body), w.channels = u16(body + 2), w.rate = int(u32(body + 4)), w.bits = u16(body + 14);
        } else if (id == "data") {
            w.s.resize(size / 2);
            for (size_t i = 0; i < w.s.size(); ++i) w.s[i] = int16_t(u16(body + 2 * i));
            return w;
        }
        // Chunks are padded to an even length and the size does not count the pad byte: after a
        // body of 5 bytes the next chunk starts 6 further on.
        at = body + size + (size & 1);
    }
    return w.error = "no data chunk", w;
}

// Expected lengths in seconds, by group.
struct Range { const char* pattern; double lo, hi; };
// Patterns must match the whole name, so "snd_[0-9]" does not take in "snd_note1". A listed sound
// that matches no row fails its test, so a new kind of sound needs a row here.
const Range kLengths[] = {
    {"snd_note[0-9]+", 0.3, 1.5},  {"snd_[0-9]", 0.1, 1.0},       {"en_[0-9]", 0.2, 1.2},
    {"snd_l[0-9]+", 2.0, 4.0},     {"snd_song[0-9]", 20.0, 40.0}, {"snd_calling", 2.0, 3.0},
    {"snd_night", 3.0, 6.0},
    {"snd_incoming", 1.5, 4.0},    {"snd_receiver", 0.15, 0.3},   {"snd_call_end", 0.6, 1.4},
    {"snd_sms", 0.3, 1.5},         {"snd_bat1", 0.3, 1.5},        {"snd_bat2", 0.2, 1.5},
    {"snd_clock", 0.02, 0.3},      {"snd_click", 0.01, 0.15},     {"snd_beep", 0.3, 0.7},
};
const char* const kLoops[] = {"snd_calling", "snd_incoming"};

// The list and the manifest are read once for the suite; each WAV is decoded when first asked for
// and kept, failed loads included, so the tests do not depend on their order.
class Sounds : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        names_ = asset_sounds();
        std::ifstream in(kSoundDir + "/sounds.json");
        // With exceptions off, bad JSON gives a discarded value and a missing file leaves null;
        // neither is an object, which is what the tests assert.
        if (in) manifest_ = nlohmann::json::parse(in, nullptr, false);
    }
    static Wav wav(const std::string& name) {
        auto it = cache_.find(name);
        if (it == cache_.end()) it = cache_.emplace(name, load(kSoundDir + "/" + name + ".wav")).first;
        return it->second;
    }
    static inline std::set<std::string> names_;
    static inline nlohmann::json manifest_;
    static inline std::map<std::string, Wav> cache_;
};

TEST_F(Sounds, ManifestHoldsExactlyTheListedSounds) {
    // An empty list would let the loops over names_ pass without checking anything.
    ASSERT_GT(names_.size(), 60u) << "the Sounds table of docs/assets.md was not read";
    ASSERT_TRUE(manifest_.is_object()) << kSoundDir << "/sounds.json is missing or not JSON";
    std::set<std::string> made;
    for (auto& [name, entry] : manifest_.items()) {
        made.insert(name);
        EXPECT_EQ(entry.value("file", ""), name + ".wav") << name;
        EXPECT_TRUE(entry.contains("seconds") && entry["seconds"].is_number()) << name;
        EXPECT_TRUE(entry.contains("peak") && entry["peak"].is_number()) << name;
    }
    for (auto& n : names_) EXPECT_TRUE(made.count(n)) << n << " is listed but not made";
    for (auto& n : made) EXPECT_TRUE(names_.count(n)) << n << " is made but not listed";
}

TEST_F(Sounds, EachIsMono16BitAtSaneLengthAndTheOneLoudness) {
    for (auto& name : names_) {
        SCOPED_TRACE(name);
        Wav w = wav(name);
        ASSERT_EQ(w.error, "");
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 48000);
        EXPECT_EQ(w.bits, 16);
        const Range* range = nullptr;
        for (auto& r : kLengths)
            if (std::regex_match(name, std::regex(r.pattern))) range = &r;
        ASSERT_NE(range, nullptr) << "no expected length for this sound";
        EXPECT_GE(w.seconds(), range->lo);
        EXPECT_LE(w.seconds(), range->hi);
        EXPECT_NEAR(db::loudness::measure(std::span<const int16_t>(w.s), w.rate),
                    db::loudness::kTargetLufs, 0.5);
        EXPECT_LE(w.peak_db(), db::loudness::kPeakCeilingDb + 0.01);
        double sum = 0;
        for (int16_t v : w.s) sum += v;
        // The mean sample must stay within 0.5% of full scale, about 164.
        EXPECT_LT(std::fabs(sum / double(std::max<size_t>(1, w.s.size()))), 0.005 * 32768) << "DC offset";
    }
}

TEST_F(Sounds, ManifestAgreesWithTheFiles) {
    ASSERT_TRUE(manifest_.is_object());
    for (auto& [name, entry] : manifest_.items()) {
        Wav w = wav(name);
        if (!w.error.empty()) continue;  // reported above
        // The default of -1 makes a missing length fail, as no file has a negative one.
        EXPECT_NEAR(entry.value("seconds", -1.0), w.seconds(), 0.001) << name;
        EXPECT_NEAR(entry.value("peak", 0.0), w.peak_db(), 0.05) << name;
    }
}

TEST_F(Sounds, EdgesAreQuietAndLoopsJoinWithoutAJump) {
    for (auto& name : names_) {
        Wav w = wav(name);
        if (!w.error.empty() || w.s.size() < 2) continue;
        EXPECT_LT(std::abs(int(w.s.front())), 330) << name << " starts with a click";
        EXPECT_LT(std::abs(int(w.s.back())), 330) << name << " ends with a click";
    }
    for (const char* name : kLoops) {
        Wav w = wav(name);
        ASSERT_GT(w.s.size(), 100u) << name;
        // Around the loop point the wave continues as it does anywhere else.
        int step = std::abs(int(w.s.front()) - int(w.s.back())), most = 0;
        // The largest step between neighbours inside the sound is the measure for the step from
        // its last sample back to its first.
        for (size_t i = 1; i < w.s.size(); ++i) most = std::max(most, std::abs(int(w.s[i]) - int(w.s[i - 1])));
        EXPECT_LE(step, most) << name;
        // Two edges that each pass the limit of 330 can still lie on opposite sides of zero, as
        // 300 and -300 do, a jump of 600.
        EXPECT_LT(step, 330) << name;
    }
}

// Fundamental by autocorrelation over the first tenth of a second, the peak interpolated
// between lags.
double pitch(const Wav& w, double lo_hz, double hi_hz) {
    size_t n = std::min<size_t>(w.s.size(), size_t(w.rate / 10));
    // A high pitch means a short lag, so the bounds swap: at 48000 Hz, 400 to 1500 Hz becomes lags
    // 32 to 121.
    int lo = int(w.rate / hi_hz), hi = int(w.rate / lo_hz) + 1;
    std::vector<double> r(size_t(hi) + 2, 0);
    // One lag more on each side gives the interpolation neighbours even when the best lag is at an
    // end of the range. Longer lags add up fewer products, which favours one period over two.
    for (int lag = lo - 1; lag <= hi + 1; ++lag)
        for (size_t i = 0; i + size_t(lag) < n; ++i) r[size_t(lag)] += double(w.s[i]) * w.s[i + size_t(lag)];
    int best = lo;
    for (int lag = lo; lag <= hi; ++lag)
        if (r[size_t(lag)] > r[size_t(best)]) best = lag;
    double a = r[size_t(best) - 1], b = r[size_t(best)], c = r[size_t(best) + 1];
    // The top of the parabola through the three points: 8, 10, 9 gives a shift of 1/6 towards the
    // larger neighbour. A flat top would divide by zero and gets no shift.
    double shift = a - 2 * b + c != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
    return w.rate / (best + shift);
}

TEST_F(Sounds, KeypadNotesClimbTheCMajorScaleFromC5) {
    const int steps[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16};  // C5 D5 E5 F5 G5 A5 B5 C6 D6 E6
    for (int i = 0; i < 10; ++i) {
        std::string name = "snd_note" + std::to_string(i + 1);
        Wav w = wav(name);
        if (!w.error.empty()) continue;  // reported above
        // Steps are semitones of equal temperament above C5, so 12 doubles the frequency to about
        // 1046.5 Hz.
        double want = 523.2511 * std::pow(2.0, steps[i] / 12.0);
        EXPECT_NEAR(pitch(w, 400, 1500), want, want * 0.01) << name;
    }
}

}  // namespace
