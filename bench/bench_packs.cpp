// Voice packs and transfers: a whole pack downloaded from the local server with every
// file in flight at once (budget: at most 1.1x the time of its largest file alone); the
// same pack as the window app's loop drives it, against the client's floor in this process
// (budget: ready within 3x); one
// frame of the loading screen with its ten downloads in flight (budget: 15 us median); the
// main screen's frame after thirty abandoned tries against a server that drips a byte
// every 0.9 s (budget: within 1.2x of a fresh start); a list answer full of nulls taken
// in (one pass); the WAV reader on a 1 MiB file (budget: 2 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/services.h"
#include "app/sim_world.h"
#include "offline_world.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"
#include "net/server_process.h"
#include "langpacks/audio_files.h"
#include "platform/http_curl.h"
#include "platform/storage.h"
#include "platform/temp_dir.h"
#include "platform/wav.h"

namespace {

namespace fs = std::filesystem;

using Server = dbtest::ServerProcess;

std::string temp_dir() { return db::make_temp_dir("dialbee-bench-"); }

// Downloads these names of the pack at once, polling once a frame at 60 frames a second
// as the app's loop does; seconds.
double download(const Server& s, const std::string& code, const std::vector<std::string>& names) {
    std::string dir = temp_dir();
    double secs = 0;
    {
        db::FolderStorage st(dir);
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
        auto size = fs::file_size(DIALBEE_SERVER_DATA "/voice/de/" + n);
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
    state.SetLabel("budget ratio <= 1.1");
}
BENCHMARK(PackDownloadAllAtOnce)->Unit(benchmark::kMillisecond)->Iterations(20);

double median_of(std::vector<double> v);

// The ten files of a pack, all asked for at once, through a fresh client whose first answer
// (libcurl loaded, the server reached once) is already in. frames: driven as the window app
// drives it, asked for in a frame, moved on in the loop's wait between frames, told at the
// frames; else driven by its own wait alone, the floor of the transfers in this process.
// Gives the milliseconds until every file is whole under its name, and in told_ms until the
// app heard of the last.
double pack_ms(const Server& s, bool frames, double& told_ms) {
    std::string dir = temp_dir();
    double ms = 0;
    {
        db::FolderStorage st(dir);
        db::CurlHttp http(st);
        std::vector<db::HttpEvent> evs;
        http.get_text(s.voice() + "set_loc.php?loc=en");
        while (evs.empty()) {
            http.poll(evs);
            http.wait(5);
        }
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        auto since = [&] { return std::chrono::duration<double, std::milli>(clock::now() - t0).count(); };
        for (int d = 0; d <= 9; ++d)
            http.get_file(s.voice() + "de/" + std::to_string(d) + ".wav", "de/" + std::to_string(d) + ".wav");
        if (!frames) {
            while (http.in_flight() > 0) http.wait(100);
            ms = told_ms = since();
        } else {
            int told = 0;
            auto tick = t0;
            while (told < 10) {
                tick += std::chrono::microseconds(1000000 / 60);
                while (clock::now() < tick) {
                    const int left = static_cast<int>(std::ceil(
                        std::chrono::duration<double, std::milli>(tick - clock::now()).count()));
                    if (!http.wait(left)) std::this_thread::sleep_until(tick);
                    if (ms == 0 && http.in_flight() == 0) ms = since();
                }
                evs.clear();
                http.poll(evs);
                for (auto& e : evs) told += e.status <= 0;
            }
            told_ms = since();
        }
    }
    fs::remove_all(dir);
    return ms;
}

void PackAtTheNetworksPace(benchmark::State& state) {
    Server s;
    if (!s.ok()) {
        state.SkipWithError("dialbee-servers did not start");
        return;
    }
    std::vector<double> floor, paced, told;
    for (auto _ : state) {
        double t = 0;
        floor.push_back(pack_ms(s, false, t));
        paced.push_back(pack_ms(s, true, t));
        told.push_back(t);
    }
    const double f = median_of(floor), p = median_of(paced);
    state.counters["floor_ms"] = f;
    state.counters["ready_ms"] = p;
    state.counters["told_ms"] = median_of(told);
    state.counters["ratio"] = f > 0 ? p / f : 0;
    state.SetLabel("budget ratio <= 3");
}
BENCHMARK(PackAtTheNetworksPace)->Unit(benchmark::kMillisecond)->Iterations(21);

// The app on the sim backend with the real client, against this server.
std::unique_ptr<db::SimWorld> world(const Server& s) {
    db::SimConfig cfg;
    cfg.assets = DIALBEE_BINARY_DIR "/assets";
    cfg.opt.network = true;
    cfg.voice_server = s.voice();
    cfg.ads_server = s.root();
    auto w = std::make_unique<db::SimWorld>(cfg);
    w->start();
    return w;
}

// Frames at 60 a second for this long, as the app's loop runs them.
void paced(db::SimWorld& w, double seconds) {
    auto tick = std::chrono::steady_clock::now();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        tick += std::chrono::microseconds(1000000 / 60);
        std::this_thread::sleep_until(tick);
        w.frame();
    }
}

// Median microseconds of one frame over n frames run back to back.
double median_frame_us(db::SimWorld& w, int n) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        w.frame();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(us.begin(), us.begin() + n / 2, us.end());
    return us[static_cast<size_t>(n / 2)];
}

// Median microseconds of a main-screen frame, over batches; a touch before each batch
// keeps the idle call away.
double main_batch_us(db::SimWorld& w) {
    w.input->down(0, 288, 345);
    w.frame();
    w.input->up(0);
    w.frame();
    return median_frame_us(w, 250);
}

double median_of(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void LoadingFrameWithTenDownloadsInFlight(benchmark::State& state) {
    Server s({"--fault", "drip:/de/"});
    if (!s.ok()) {
        state.SkipWithError("dialbee-servers did not start");
        return;
    }
    auto w = world(s);
    paced(*w, 0.5);
    db::services(*w->game).packs.to_load = "de";
    w->game->goto_room(db::Room::room_loading);
    int busy = 0;
    for (int i = 0; i < 600 && busy < 10; ++i) {
        paced(*w, 1.0 / 60);
        busy = 0;
        w->game->each<db::obj_file>([&](db::obj_file& f) { busy += !f.file_get.none(); });
    }
    paced(*w, 0.5);  // connected, their first bytes in
    if (busy != 10 || w->game->room() != db::Room::room_loading) {
        state.SkipWithError("the ten downloads did not start");
        return;
    }
    w->game->skip_draw = false;
    double median = 0;
    int runs = 0;
    for (auto _ : state) {
        median += median_frame_us(*w, 2000);
        ++runs;
    }
    state.counters["median_us"] = median / runs;
    state.SetLabel("budget 15 us median");
}
BENCHMARK(LoadingFrameWithTenDownloadsInFlight)->Unit(benchmark::kMillisecond)->Iterations(5);

// Two apps side by side: one fresh, one after thirty tries at the loading screen, each
// abandoned with the back key; their frames measured in turns, so the machine's load
// weighs on both alike.
void MainFrameAfterAbandonedTransfers(benchmark::State& state) {
    Server s({"--fault", "drip:/de/"});
    if (!s.ok()) {
        state.SkipWithError("dialbee-servers did not start");
        return;
    }
    double fresh = 0, after = 0;
    int runs = 0;
    for (auto _ : state) {
        auto a = world(s), b = world(s);
        paced(*a, 1.0);  // the ads exchange has ended
        paced(*b, 1.0);
        for (int i = 0; i < 30; ++i) {
            db::services(*b->game).packs.to_load = "de";
            b->game->goto_room(db::Room::room_loading);
            for (int f = 0; f < 120 && !b->game->exists<db::obj_file>(); ++f) paced(*b, 1.0 / 60);
            paced(*b, 0.1);
            b->input->back();
            for (int f = 0; f < 60 && b->game->room() != db::Room::room_main; ++f) paced(*b, 1.0 / 60);
        }
        paced(*b, 0.2);
        std::vector<double> fa, fb;
        for (int k = 0; k < 16; ++k) {
            fa.push_back(main_batch_us(*a));
            fb.push_back(main_batch_us(*b));
        }
        fresh += median_of(fa);
        after += median_of(fb);
        ++runs;
    }
    state.counters["fresh_us"] = fresh / runs;
    state.counters["after_us"] = after / runs;
    state.counters["ratio"] = fresh > 0 ? after / fresh : 0;
    state.SetLabel("budget ratio <= 1.2");
}
BENCHMARK(MainFrameAfterAbandonedTransfers)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list answer just under the text cap, 200,000 of its words "null": read in one pass.
void ListAnswerFullOfNulls(benchmark::State& state) {
    db::SimWorld w(offline_world());
    w.start();
    w.frame();
    w.game->goto_room(db::Room::room_lang);
    w.frame();
    std::string body = R"([[1,"E","en"],[5,"D","de"],["f","0.wav"],[)";
    while (body.size() < 1000000) body += "null,";
    body += "null]]";
    for (auto _ : state) {
        auto* list = w.game->first<db::obj_btn_get_list>();
        list->take_answer(db::HttpEvent{7, 0, body, "http://voice/get_list.php", 200, -1});
        state.PauseTiming();
        w.game->each<db::obj_english>([&](db::obj_english& f) { w.game->destroy(&f); });
        w.game->each<db::obj_file>([&](db::obj_file& f) { w.game->destroy(&f); });
        w.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(ListAnswerFullOfNulls)->Unit(benchmark::kMillisecond);

void PlayWav1MiB(benchmark::State& state) {
    db::SimWorld w(offline_world());
    w.start();
    std::vector<int16_t> samples(512 * 1024, 1000);  // 1 MiB of sample data
    w.storage->write("de/1.wav", db::wav_bytes(samples, 22050));
    for (auto _ : state) db::play_wav_file(*w.game, "de/1.wav");
    state.SetLabel("budget 2 ms");
}
BENCHMARK(PlayWav1MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
