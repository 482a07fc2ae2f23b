// soundgen: makes every sound of Dialbee from the text recipes in assets/sounds/.
//   soundgen --recipes DIR --out DIR --espeak PATH   write <name>.wav and sounds.json
//   soundgen --table DIR                             list length and peak of DIR/*.wav
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "synth.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {
// Every sound leaves here with its peak at this level; see docs/decisions.md.
constexpr double kPeakDb = -1.0;

// Peak relative to 32768 in dB: a peak of 16384 gives about -6.02. Widening to int first keeps
// abs(-32768) in range, and silence gets -120 because log10(0) is minus infinity.
double peak_dbfs(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak == 0 ? -120.0 : 20.0 * std::log10(peak / 32768.0);
}

// Lists every WAV even after a bad one, which gets its error in place of figures; a single bad
// file still makes the exit code 1.
int table(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".wav") files.push_back(e.path());
    // A folder that cannot be opened gives an empty loop instead of a throw, so its error only
    // shows here.
    if (ec) {
        std::cerr << "soundgen: cannot read " << dir << "\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::printf("%-14s %8s %9s %9s %8s\n", "sound", "seconds", "peak dB", "rms dB", "dc");
    int bad = 0;
    for (auto& f : files) {
        Wav w;
        std::string err = read_wav(f, w);
        if (err.empty() && (w.channels != 1 || w.rate <= 0)) err = "not mono";
        if (!err.empty()) {
            std::printf("%-14s %s\n", f.stem().c_str(), err.c_str());
            ++bad;
            continue;
        }
        double sum = 0, sq = 0;
        for (int16_t v : w.samples) sum += v, sq += double(v) * v;
        // At least 1, so a file with no samples prints 0 for dc and -120 for rms instead of
        // dividing by zero.
        double n = std::max<size_t>(1, w.samples.size());
        double rms = std::sqrt(sq / n) / 32768.0;
        std::printf("%-14s %8.3f %9.2f %9.2f %8.5f\n", f.stem().c_str(), w.samples.size() / double(w.rate),
                    peak_dbfs(w.samples), rms > 0 ? 20 * std::log10(rms) : -120.0, sum / n / 32768.0);
    }
    std::printf("%zu sounds\n", files.size());
    return bad ? 1 : 0;
}

// What a worker leaves for the main thread about one recipe; an empty error means its WAV was
// written.
struct Made {
    std::string name;
    double seconds = 0, peak = 0;
    std::string error;
};

// Reads the whole book before writing anything, renders the recipes on several threads, and writes
// the manifest only when none failed.
int make(const fs::path& recipes, const fs::path& out, const std::string& espeak) {
    Book book;
    try {
        book = read_recipes(recipes);
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
    // The program is later spawned by path with no search of PATH, so a bare name would not be
    // found there.
    if (!fs::path(espeak).is_absolute()) {
        std::cerr << "soundgen: --espeak wants an absolute path\n";
        return 1;
    }
    fs::create_directories(out);
    Context ctx{&book, espeak};
    // One slot per recipe, sized before the threads start: a worker writes only to the index it
    // claimed, and the vector never grows under them.
    std::vector<Made> made(book.recipes.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // next++ hands each index to one thread, so a long recipe holds up only its own worker.
        // Each worker stops at its first index past the end.
        for (size_t i; (i = next++) < book.recipes.size();) {
            const Recipe& r = book.recipes[i];
            made[i].name = r.name;
            try {
                auto s = finish(render(r, ctx), r.loop, kPeakDb);
                write_wav(out / (r.name + ".wav"), s, kRate);
                made[i].seconds = double(s.size()) / kRate;
                made[i].peak = peak_dbfs(s);
            } catch (const std::exception& e) {
                // An exception leaving a thread would end the process. Kept in the slot, it lets
                // the other recipes go on, and one run reports every failure.
                made[i].error = e.what();
            }
        }
    };
    // hardware_concurrency() may return 0 when the count is unknown; the clamp then still starts
    // one worker.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < n; ++k) pool.emplace_back(work);
    for (auto& t : pool) t.join();

    int bad = 0;
    for (auto& m : made)
        if (!m.error.empty()) std::cerr << "soundgen: " << m.name << ": " << m.error << "\n", ++bad;
    if (bad) return 1;

    // The manifest goes last: its presence means every file is complete.
    std::sort(made.begin(), made.end(), [](auto& a, auto& b) { return a.name < b.name; });
    fs::path tmp = out / "sounds.json.tmp";
    {
        std::ofstream j(tmp, std::ios::trunc);
        j << "{\n";
        for (size_t i = 0; i < made.size(); ++i) {
            char line[256];
            // Names go in unescaped and twice: valid_name allows only a-z, 0-9 and _, at most 63
            // characters, so they need no JSON escapes and leave room in the 256 bytes.
            std::snprintf(line, sizeof line, "  \"%s\": {\"file\": \"%s.wav\", \"seconds\": %.4f, \"peak\": %.2f}%s\n",
                          made[i].name.c_str(), made[i].name.c_str(), made[i].seconds, made[i].peak,
                          i + 1 < made.size() ? "," : "");
            j << line;
        }
        j << "}\n";
        if (!j) {
            std::cerr << "soundgen: cannot write " << tmp << "\n";
            return 1;
        }
    }
    // The block above has closed the stream by now. The temporary name is in the same folder, so
    // the rename stays within one file system and readers never find a half-written manifest under
    // the final name.
    fs::rename(tmp, out / "sounds.json");
    return 0;
}

int usage() {
    std::cerr << "usage: soundgen --recipes DIR --out DIR --espeak PATH\n"
                 "       soundgen --table DIR\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 2 && a[0] == "--table") return table(a[1]);
    std::string recipes, out, espeak;
    // Options come in pairs and a repeated one takes its last value. A word left without a partner
    // is not looked at here; the odd count below rejects it.
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        if (a[i] == "--recipes") recipes = a[i + 1];
        else if (a[i] == "--out") out = a[i + 1];
        else if (a[i] == "--espeak") espeak = a[i + 1];
        else return usage();
    }
    if (a.size() % 2 || recipes.empty() || out.empty() || espeak.empty()) return usage();
    return make(recipes, out, espeak);
}
