// The runner's peak memory through every hostile answer the servers can give: huge bodies
// with and without a length, picture bombs, a list full of nulls, huge settings files.
// Each run must end and stay under 200 MiB (the sanitizer build's own share included).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "net/server_process.h"
#include "support/fixture.h"
#include "support/os.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the runner; gives its exit code and peak resident size in KiB.
std::pair<int, long> run_runner(const Strings& args) {
    // The program's own path goes first, as argv[0], and the caller's arguments follow it.
    std::vector<std::string> argv = {DIALBEE_SIM_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    // The sanitizer keeps freed memory aside for a while; that is not the app's.
    const char* was = std::getenv("ASAN_OPTIONS");
    // The value is copied before set_env, because changing the variable can make the pointer from
    // getenv stale. Afterwards the pointer serves just to tell whether the variable was set, so an
    // unset one is removed again and not left empty.
    const std::string before = was ? was : "";
    dbt::set_env("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=16");
    long kib = 0;
    int code = dbt::run_program(argv, "", "", "", &kib);
    if (was)
        dbt::set_env("ASAN_OPTIONS", before);
    else
        dbt::unset_env("ASAN_OPTIONS");
    return {code, kib};
}

}  // namespace

TEST(PeakMemory, EveryHostileAnswerStaysUnder200MiB) {
    dbt::TempDir files;
    // A list answer just under the text cap, most of it nulls.
    std::string nulls = R"([[1,"E","en"],[5,"D","de"],["f","0.wav","1.wav","2.wav","3.wav","4.wav"],[)";
    while (nulls.size() < 1000000) nulls += "null,";
    nulls += "null]]";
    { std::ofstream(files.file("nulls.json")) << nulls; }
    const std::string ads_txt = R"({"ver":"3","lnk":"market://details?id=x&referrer=y"})";
    const std::string bomb = dbtest::server_data + "/ads/bomb.png";
    // Each run's answers come at fixed frames (the runner waits for them), so every hostile
    // answer named in `ended` has been taken in and refused by the run's last frame.
    struct Run {
        const char* what;
        Strings server;
        std::string script;
        std::function<void(const dbt::TempDir&)> prepare;
        std::string ended;  // a request whose last word the trace must hold
    };
    const Run runs[] = {
        {"a GiB on one line for the start-up request, 100 MB settings files",
         {"--fault", "huge-nolen:adsrv"}, "600 dump\n",
         [](const dbt::TempDir& d) {
             dbt::sparse_file(d.file("lang.ini"), "[main]\nlang=\"en\"\n", 100ll << 20);
             dbt::sparse_file(d.file("mod.ini"), "[main]\nmode=\"1\"\n", 100ll << 20);
         },
         "adsrv.php"},
        {"a GiB with its length for the start-up request", {"--fault", "huge:adsrv"}, "600 dump\n",
         {}, "adsrv.php"},
        {"a GiB for the ads list", {"--fault", "huge-nolen:ads_dat"}, "600 dump\n", {}, "ads_dat.php"},
        {"a GiB for the plan", {"--adsrv", "plan", "--fault", "huge-nolen:get_plan"}, "600 dump\n",
         {}, "get_plan.php"},
        {"a GiB for a plan piece, bombs for the slots' pictures",
         {"--adsrv", "plan", "--fault", "huge-nolen:slot0/ads_dat", "--fault", "bomb:pic.png"},
         "600 dump\n", {}, "slot0/ads_dat.php"},
        {"a bomb for the house ad, and one stored as it, shown",
         {"--fault", "bomb:house.png"}, "5 push remote {}\n40 dump\n",
         [&](const dbt::TempDir& d) {
             std::ofstream(d.file("ads.txt")) << ads_txt;
             std::filesystem::copy_file(bomb, d.file("ad.png"));
         },
         "house.png"},
        {"a GiB for the picker's list", {"--fault", "huge-nolen:get_list"},
         "1 goto room_lang\n300 dump\n", {}, "get_list.php"},
        {"a list full of nulls, then a GiB, a long GiB, a bomb and a cut file as pack files",
         {"--lang-list", files.file("nulls.json"), "--fault", "huge:/de/0.wav", "--fault",
          "huge-nolen:/de/1.wav", "--fault", "bomb:/de/2.wav", "--fault", "nolen:/de/3.wav"},
         "1 goto room_lang\n60 tap 164 164\n400 dump\n", {}, "/de/1.wav"},
    };
    for (auto& r : runs) {
        SCOPED_TRACE(r.what);
        dbtest::ServerProcess srv(r.server);
        ASSERT_TRUE(srv.ok());
        dbt::TempDir st;
        if (r.prepare) r.prepare(st);
        { std::ofstream(st.file("script.txt")) << r.script; }
        Strings args = {"--storage", st.path(), "--script", st.file("script.txt"), "--trace",
                        st.file("trace.jsonl"), "--network", "on", "--voice-server", srv.voice(),
                        "--ads-server", srv.root()};
        if (std::string(r.what).find("shown") != std::string::npos) {
            args.push_back("--screenshot");
            args.push_back("10:" + st.file("shot.png"));
        }
        auto [code, kib] = run_runner(args);
        EXPECT_EQ(code, 0);
        EXPECT_LT(kib, 200 * 1024) << kib / 1024 << " MiB";
        std::ifstream trace(st.file("trace.jsonl"));
        bool dumped = false, ended = false;
        for (std::string l; std::getline(trace, l);) {
            auto j = dbt::json::parse(l, nullptr, false);
            dumped |= j.value("ev", "") == "state";
            ended |= j.value("ev", "") == "http_done" && j.value("status", 1) <= 0 &&
                     j.value("url", "").find(r.ended) != std::string::npos;
        }
        EXPECT_TRUE(dumped);
        EXPECT_TRUE(ended) << r.ended << " never ended";
        std::cout << "[ peak     ] " << kib / 1024 << " MiB: " << r.what << "\n";
    }
}
