// Voice packs: a whole pack downloaded from the local server with every file in flight
// at once (budget: at most 2x the time of its largest file alone), and the WAV reader on
// a 1 MiB file (budget: 2 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/sim_world.h"
#include "net/server_process.h"
#include "langpacks/audio_files.h"
#include "platform/http_curl.h"
#include "platform/storage.h"
#include "platform/wav.h"

namespace {

namespace fs = std::filesystem;

using Server = dbtest::ServerProcess;

std::string temp_dir() {
    std::string t = (fs::temp_directory_path() / "dialbee-bench-XXXXXX").string();
    return mkdtemp(t.data());
}

// Downloads these names of the pack at once, polling once a frame at 60 frames a second
// as the app's loop does; seconds.
double download(const Server& s, const std::string& code, const std::vector<std::string>& names) {
    std::string dir = temp_dir();
    double secs = 0;
    {
        db::Storage st(dir);
        db::CurlHttp http(st);
        auto t0 = std::chrono::steady_clock::now();
        size_t left = names.size();
        for (auto& n : names) http.get_file(s.voice() + code + "/" + n, code + "/" + n);
        std::vector<db::HttpEvent> evs;
        auto tick = t0;
        while (left > 0) {
            tick += std::chrono::microseconds(1000000 / 60);
            std::this_thread::sleep_until(tick);
            evs.clear();
            http.poll(evs);
            for (auto& e : evs) left -= e.status <= 0;
        }
        secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    fs::remove_all(dir);
    return secs;
}

void PackDownloadAllAtOnce(benchmark::State& state) {
    Server s;
    if (!s.ok()) {
        state.SkipWithError("dialbee-servers did not start");
        return;
    }
    std::vector<std::string> names;
    std::string largest;
    std::uintmax_t most = 0;
    for (int d = 0; d <= 9; ++d) {
        std::string n = std::to_string(d) + ".wav";
        names.push_back(n);
        auto size = fs::file_size(DIALBEE_BINARY_DIR "/server_data/voice/de/" + n);
        if (size > most) most = size, largest = n;
    }
    double pack = 0, single = 0;
    int runs = 0;
    for (auto _ : state) {
        pack += download(s, "de", names);
        single += download(s, "de", {largest});
        ++runs;
    }
    state.counters["pack_ms"] = pack / runs * 1000;
    state.counters["largest_ms"] = single / runs * 1000;
    state.counters["ratio"] = single > 0 ? pack / single : 0;
    state.SetLabel("budget ratio <= 2");
}
BENCHMARK(PackDownloadAllAtOnce)->Unit(benchmark::kMillisecond)->Iterations(20);

void PlayWav1MiB(benchmark::State& state) {
    db::SimConfig cfg;
    cfg.real_http = false;
    cfg.assets = DIALBEE_BINARY_DIR "/assets";
    db::SimWorld w(cfg);
    w.start();
    std::vector<int16_t> samples(512 * 1024, 1000);  // 1 MiB of sample data
    w.storage->write("de/1.wav", db::wav_bytes(samples, 22050));
    for (auto _ : state) db::play_wav_file(*w.game, "de/1.wav");
    state.SetLabel("budget 2 ms");
}
BENCHMARK(PlayWav1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
