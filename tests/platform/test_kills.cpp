// Kills: the runner ended by SIGKILL at random moments while a slow server delivers a
// voice pack and the mode key rewrites the settings, then started again offline. Every
// stored file is the old or a new one whole, no temporary outlives the restart, and a
// pack file is the server's file byte for byte or not there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "net/server_process.h"
#include "platform/storage.h"
#include "support/fixture.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/prctl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Used by the test below, which Windows skips (it has no SIGKILL).
using dbt::Files;
using Clock = std::chrono::steady_clock;

[[maybe_unused]] std::string read_whole(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

[[maybe_unused]] std::vector<std::string> temporaries(const std::string& root) {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (db::Storage::is_temp_name(e.path().filename().string()))
            out.push_back(fs::relative(e.path(), root).generic_string());
    return out;
}

#ifndef _WIN32
// The runner in the background, its trace and errors to files of the folder. It dies with
// the test, so a failed test leaves none running.
pid_t start_runner(const std::vector<std::string>& args, const std::string& err) {
    std::vector<std::string> argv = {DIALBEE_SIM_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> c;
        for (auto& a : argv) c.push_back(a.data());
        c.push_back(nullptr);
        execv(c[0], c.data());
        _exit(127);
    }
    return pid;
}

// Killed and reaped when it goes, whatever the test did before.
struct Runner {
    pid_t pid;
    ~Runner() { end(); }
    int end() {
        if (pid <= 0) return 0;  // never kill(0): that is the whole process group
        kill(pid, SIGKILL);
        int st = 0;
        waitpid(pid, &st, 0);
        pid = 0;
        return st;
    }
    bool exited() {
        int st = 0;
        return waitpid(pid, &st, WNOHANG) == pid ? (pid = 0, true) : false;
    }
};
#endif

}  // namespace

TEST(Kills, KilledAtRandomMomentsEveryStoredFileIsOldOrNew) {
#ifdef _WIN32
    GTEST_SKIP() << "SIGKILL is a POSIX signal";
#else
    // A pack of ten files of about 22 KB, each dripped 2 KiB every 100 ms, all at once.
    dbtest::ServerProcess srv({"--fault", "drip:.wav", "--drip-ms", "100", "--drip-bytes", "2048"});
    ASSERT_TRUE(srv.ok());
    const std::string server_voice = dbtest::server_data + "/voice/";

    // Weeks of use: Spanish in the voice mode, its pack, five starts.
    Files old = {{"lang.ini", "[main]\nlang=\"es\"\n"}, {"mod.ini", "[main]\nmode=\"2\"\n"},
                 {"gruns.dat", "5"}};
    for (int d = 0; d <= 9; ++d) {
        const std::string n = std::to_string(d) + ".wav";
        old["es/" + n] = read_whole(server_voice + "es/" + n);
    }
    // The mode key every 7 frames all along (nothing is there on the loading screen), and
    // the picker's second row (Russian, not yet here) as soon as its list has come: the
    // frames run unpaced for as long as the test lets them, so however fast or loaded the
    // machine is, the test waits for the pack itself.
    const std::string script = "300 goto room_lang\n310-100000000/7 tap 164 264\n"
                               "5-100000000/7 tap 470 905\n";

    dbt::TempDir dir;
    { std::ofstream(dir.file("script.txt")) << script; }
    auto args = [&](const std::string& storage, bool online) {
        std::vector<std::string> a = {"--storage", storage, "--platform", "android", "--network",
                                      online ? "on" : "off", "--voice-server", srv.voice(),
                                      "--ads-server", srv.root()};
        // Answers as they arrive, so the key rewrites the settings while the pack comes in.
        if (online)
            a.insert(a.end(), {"--script", dir.file("script.txt"), "--trace", "/dev/null",
                               "--delivery", "live"});
        else a.insert(a.end(), {"--script", dir.file("again.txt"), "--trace", storage + ".trace"});
        return a;
    };
    { std::ofstream(dir.file("again.txt")) << "5 tap 480 435\n10 tap 288 435\n20 dump\n"; }
    auto fresh = [&](const std::string& name) {
        const std::string root = dir.file(name);
        for (auto& [n, bytes] : old) {
            fs::create_directories(fs::path(root + "/" + n).parent_path());
            std::ofstream(root + "/" + n, std::ios::binary) << bytes;
        }
        return root;
    };

    // The run left alone until the pack is in (the language set to it): how long that
    // takes, and the new files. The limit is far above what the pack needs on any machine.
    const std::string whole = fresh("whole");
    const auto t0 = Clock::now();
    Runner healthy{start_runner(args(whole, true), dir.file("whole.err"))};
    const std::string russian = "[main]\nlang=\"ru\"\n";
    bool came = false, ended = false;
    while (!came && !ended && Clock::now() - t0 < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        came = read_whole(whole + "/lang.ini") == russian;
        ended = !came && healthy.exited();
    }
    const double run_s = std::chrono::duration<double>(Clock::now() - t0).count();
    healthy.end();
    ASSERT_FALSE(ended) << "the runner ended: " << read_whole(dir.file("whole.err"));
    ASSERT_TRUE(came) << "the pack never came in " << run_s << " s";
    const Files fresh_files = dbt::stored_files(whole);
    // Any mode the key may have left, whole.
    std::set<std::string> modes;
    for (char m : {'0', '1', '2'})
        modes.insert(std::regex_replace(fresh_files.at("mod.ini"), std::regex("mode=\"[0-9]\""),
                                        std::string("mode=\"") + m + "\""));

    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", a whole run " + std::to_string(run_s) + " s");
    // One kill in each fifth of the run, at a random moment of it.
    constexpr int kKills = 5;
    int mid_pack = 0;
    for (int k = 0; k < kKills; ++k) {
        const double at = run_s * (k + std::uniform_real_distribution<>(0.02, 1.0)(rng)) / kKills;
        SCOPED_TRACE("killed after " + std::to_string(at) + " s");
        const std::string root = fresh("kill" + std::to_string(k));
        Runner online{start_runner(args(root, true), root + ".err")};
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        online.end();

        int pack_files = 0;
        for (auto& [name, bytes] : dbt::stored_files(root)) {
            if (db::Storage::is_temp_name(fs::path(name).filename().string())) continue;
            if (name.rfind("ru/", 0) == 0) {
                ++pack_files;
                EXPECT_EQ(bytes, read_whole(server_voice + name)) << name << " is partial";
                continue;
            }
            const bool is_old = old.count(name) && old.at(name) == bytes;
            // The counters pass through several numbers in a run; any whole one is new.
            const bool counter = fs::path(name).extension() == ".dat" && !bytes.empty() &&
                                 bytes.find_first_not_of("0123456789") == std::string::npos;
            // So does the play clock's record, a second at a time.
            static const std::regex play_record(
                "\\[today\\]\nday=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"\nplayed=\"[0-9]+\"\nallowed=\"[0-9]+\"\n");
            const bool play = name == "play.ini" && std::regex_match(bytes, play_record);
            const bool is_new = name == "mod.ini" ? modes.count(bytes) > 0
                                                  : counter || play ||
                                                        (fresh_files.count(name) &&
                                                         fresh_files.at(name) == bytes);
            EXPECT_TRUE(is_old || is_new) << name << " holds " << bytes.substr(0, 80);
        }
        for (auto& [name, bytes] : old)
            EXPECT_TRUE(fs::exists(root + "/" + name)) << name << " lost";
        mid_pack += (pack_files > 0 && pack_files < 10) || (fs::exists(root + "/ru") && !temporaries(root + "/ru").empty());

        // Offline again: it starts, its keys sound, it clears what the kill left half done.
        const pid_t again = start_runner(args(root, false), root + ".again.err");
        int st = 0;
        ASSERT_EQ(waitpid(again, &st, 0), again);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << read_whole(root + ".again.err");
        const std::string trace = read_whole(root + ".trace");
        size_t sounds = 0;
        for (size_t p = 0; (p = trace.find("\"ev\":\"sound\"", p)) != std::string::npos; ++p) ++sounds;
        EXPECT_GE(sounds, 2u) << trace.substr(0, 2000);
        EXPECT_EQ(temporaries(root), std::vector<std::string>{});
    }
    std::cout << "[ kills    ] " << kKills << " kills over a run of " << run_s << " s, "
              << mid_pack << " of them mid-pack\n";
#endif
}
