// soundgen: makes every sound of Dialbee from the text recipes in assets/sounds/.
//   soundgen --recipes DIR --out DIR --espeak PATH   write <name>.wav and sounds.json
//   soundgen --table DIR...                          length, peak and loudness of every WAV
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

#include "core/loudness.h"
#include "synth.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {
double peak_dbfs(const std::vector<int16_t>& s) {
    int peak = 0;
    // Widening to int first matters: -32768 has no positive int16_t counterpart. A peak of 16384
    // gives about -6.02 dB, and silence gives -120 instead of the logarithm of zero.
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak == 0 ? -120.0 : 20.0 * std::log10(peak / 32768.0);
}

// Length, levels and loudness of every WAV under each folder (a pack's languages are its
// subfolders); fails when a file cannot be read or its loudness is off the target by more
// than kTableSlackDb.
constexpr double kTableSlackDb = 1.5;

int table(const std::vector<fs::path>& dirs) {
    namespace ln = db::loudness;
    std::printf("%-14s %8s %9s %9s %8s %9s %-5s\n", "sound", "seconds", "peak dB", "rms dB", "dc",
                "LUFS", "as");
    int bad = 0, count = 0;
    std::vector<std::string> off;
    for (auto& dir : dirs) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.path().extension() == ".wav") files.push_back(e.path());
        // A folder that cannot be opened ends the whole table, while a bad file below only costs
        // its own row.
        if (ec) {
            std::cerr << "soundgen: cannot read " << dir << "\n";
            return 1;
        }
        // Directory order is unspecified; sorting keeps the table the same from run to run.
        std::sort(files.begin(), files.end());
        if (dirs.size() > 1) std::printf("%s:\n", dir.filename().string().c_str());
        for (auto& f : files) {
            // The subfolder stays in the name, so en/one.wav is listed as en/one and the same
            // sound in two languages can be told apart.
            const std::string name = fs::relative(f, dir).replace_extension().generic_string();
            Wav w;
            std::string err = read_wav(f, w);
            // The sums below treat the samples as one channel, and the length divides by the rate,
            // so anything else is refused here.
            if (err.empty() && (w.channels != 1 || w.rate <= 0)) err = "not mono";
            ++count;
            if (!err.empty()) {
                std::printf("%-14s %s\n", name.c_str(), err.c_str());
                ++bad;
                continue;
            }
            double sum = 0, sq = 0;
            for (int16_t v : w.samples) sum += v, sq += double(v) * v;
            // At least 1, so that a file with no samples gives zeros here instead of dividing by
            // zero.
            double n = std::max<size_t>(1, w.samples.size());
            double rms = std::sqrt(sq / n) / 32768.0;
            const double seconds = w.samples.size() / double(w.rate);
            const double lufs = ln::measure(std::span<const int16_t>(w.samples), w.rate);
            // Written as a negated <= so that a loudness that is not a number also counts as off;
            // a plain > would let it through.
            if (!(std::fabs(lufs - ln::kTargetLufs) <= kTableSlackDb)) off.push_back(name);
            std::printf("%-14s %8.3f %9.2f %9.2f %8.5f %9.2f %-5s\n", name.c_str(), seconds,
                        peak_dbfs(w.samples), rms > 0 ? 20 * std::log10(rms) : -120.0,
                        sum / n / 32768.0, lufs, seconds >= ln::kLongSeconds ? "R128" : "short");
        }
    }
    std::printf("%d sounds; loudness target %.1f LUFS (R128: EBU R128 integrated; short: RMS of "
                "the sounding part), ",
                count, ln::kTargetLufs);
    if (off.empty()) {
        std::printf("every one within %.1f dB of it\n", kTableSlackDb);
    } else {
        std::printf("%zu off by more than %.1f dB:", off.size(), kTableSlackDb);
        for (auto& n : off) std::printf(" %s", n.c_str());
        std::printf("\n");
    }
    return bad || !off.empty() ? 1 : 0;
}

struct Made {
    std::string name;
    double seconds = 0, peak = 0;
    std::string error;
};

// Reads all recipes, renders them on several threads, and writes the manifest only when every
// sound succeeded. Returns 1 on any failure.
int make(const fs::path& recipes, const fs::path& out, const std::string& espeak) {
    Book book;
    try {
        book = read_recipes(recipes);
    } catch (const std::exception& e) {
        std::cerr << "soundgen: " << e.what() << "\n";
        return 1;
    }
    if (!fs::path(espeak).is_absolute()) {
        std::cerr << "soundgen: --espeak wants an absolute path\n";
        return 1;
    }
    fs::create_directories(out);
    // All workers share this book. Params notes the keys it has read even when const, so a worker
    // may read only its own recipe's lines and must copy an instrument before reading it.
    Context ctx{&book, espeak};
    std::vector<Made> made(book.recipes.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter gives each index to one worker. Each writes only its own slot of
        // made, which is never resized meanwhile, so no lock is needed.
        for (size_t i; (i = next++) < book.recipes.size();) {
            const Recipe& r = book.recipes[i];
            made[i].name = r.name;
            try {
                auto s = finish(render(r, ctx), r.loop);
                write_wav(out / (r.name + ".wav"), s, kRate);
                made[i].seconds = double(s.size()) / kRate;
                made[i].peak = peak_dbfs(s);
            } catch (const std::exception& e) {
                // An exception leaving a thread function would end the process, so it is kept as
                // text and reported after the join.
                made[i].error = e.what();
            }
        }
    };
    // hardware_concurrency may return 0 when it is unknown; the clamp still gives one worker.
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < n; ++k) pool.emplace_back(work);
    for (auto& t : pool) t.join();

    int bad = 0;
    // Every failed recipe is listed, not just the first, so one run shows all that needs mending.
    for (auto& m : made)
        if (!m.error.empty()) std::cerr << "soundgen: " << m.name << ": " << m.error << "\n", ++bad;
    if (bad) return 1;

    // The manifest goes last: its presence means every file is complete.
    std::sort(made.begin(), made.end(), [](auto& a, auto& b) { return a.name < b.name; });
    fs::path tmp = out / "sounds.json.tmp";
    {
        // Written under a temporary name in the same folder, then renamed over the real one. The
        // enclosing block closes the stream, and so flushes it, before the rename.
        std::ofstream j(tmp, std::ios::trunc);
        j << "{\n";
        for (size_t i = 0; i < made.size(); ++i) {
            char line[256];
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
    fs::rename(tmp, out / "sounds.json");
    return 0;
}

int usage() {
    std::cerr << "usage: soundgen --recipes DIR --out DIR --espeak PATH\n"
                 "       soundgen --table DIR...\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 2 && a[0] == "--table") return table({a.begin() + 1, a.end()});
    std::string recipes, out, espeak;
    // Options are taken in pairs. A last argument without a partner is not looked at here; the odd
    // count is caught below.
    for (size_t i = 0; i + 1 < a.size(); i += 2) {
        if (a[i] == "--recipes") recipes = a[i + 1];
        else if (a[i] == "--out") out = a[i + 1];
        else if (a[i] == "--espeak") espeak = a[i + 1];
        else return usage();
    }
    if (a.size() % 2 || recipes.empty() || out.empty() || espeak.empty()) return usage();
    return make(recipes, out, espeak);
}
