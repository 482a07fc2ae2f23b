// Storage faults: every stored file damaged in every way, every write and rename failing in
// turn, a folder the app may not change and a full disk. The app starts, its keys sound,
// and what it keeps besides is kept byte for byte (or is what a healthy run leaves).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "harness.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sim/faulty_storage.h"
#include "platform/sim/scripted_http.h"
#include "platform/wav.h"
#include "support/fixture.h"
#include "support/os.h"

namespace fs = std::filesystem;
using db::FaultyStorage;
using db::Room;

namespace {

using dbt::Files;

// A storage folder as weeks of use leave it: settings, counters, lists, a voice pack (the
// language in use), the recording, the ads and the push registration.
Files lived_in() {
    Files f = {{"lang.ini", "[main]\nlang=\"es\"\n"},
               {"mod.ini", "[main]\nmode=\"2\"\n"},
               {"gruns.dat", "5"},
               {"runs.dat", "2"},
               {"rate.dat", "2"},
               {"langs.list", R"(["en","es"])"},
               {"files.list", R"(["0.wav","1.wav","2.wav","3.wav","4.wav","5.wav","6.wav","7.wav","8.wav","9.wav"])"},
               {"1.dat", db::wav_bytes(std::vector<int16_t>(8000, 0), 8000)},
               {"myid.dat", "abcdefghijklmnop"},
               {"adsver.dat", "3"},
               {"ads.txt", R"({"ver":"3","lnk":"market://details?id=com.nestlark.other","fil":"house.png"})"},
               {"ad.png", dbt::kTinyPng},
               {"rid.dat", "token-of-an-earlier-run"}};
    for (int d = 0; d <= 9; ++d) f["es/" + std::to_string(d) + ".wav"] = dbf::good_wav();
    // The family's own voice, recorded in the parents' corner, and the day's play so far.
    for (int d = 0; d <= 9; ++d) f["family/" + std::to_string(d) + ".wav"] = dbf::good_wav();
    f["play.ini"] = "[today]\nday=\"2026-01-31\"\nplayed=\"0\"\nallowed=\"0\"\n";
    return f;
}

void store(const std::string& root, const Files& files) {
    for (auto& [name, bytes] : files) {
        fs::create_directories(fs::path(root + "/" + name).parent_path());
        std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    }
}

bool temporaries_in(const std::string& root) {
    for (auto& e : fs::recursive_directory_iterator(root))
        if (db::Storage::is_temp_name(e.path().filename().string())) return true;
    return false;
}

// The app on a FaultyStorage over a folder of its own, faults set before it starts.
struct FaultyApp {
    dbt::TempDir dir;
    FaultyStorage* st = nullptr;
    std::unique_ptr<dbt::App> a;

    void boot(bool network, const std::function<void(FaultyStorage&)>& faults = {}) {
        db::SimConfig cfg = dbt::default_variant();
        cfg.storage = dir.path();
        cfg.opt.network = network;
        cfg.opt.kind = db::PlatformKind::android;
        cfg.voice_server = "http://voice.test/num_ogg_loc/";
        cfg.ads_server = "http://ads.test/";
        cfg.storage_factory = [&](const std::string& folder) {
            auto s = std::make_unique<FaultyStorage>(folder);
            st = s.get();
            if (faults) faults(*s);
            return s;
        };
        cfg.http_factory = [](db::Storage& s) {
            auto h = std::make_unique<db::ScriptedHttp>(s);
            dbf::good_answers(*h);
            return h;
        };
        a = std::make_unique<dbt::App>(cfg);
        a->boot();
    }
    // Presses keys 1 and 2 (one of the pack's voices in the voice mode, else the mode's
    // own sounds): true when each of them sounded.
    bool keys_sound() {
        for (float y : {435.0f, 545.0f}) {  // keys 2 and 5, right of the drawer's start-up show
            const size_t from = a->mark();
            a->tap(288, y);
            if (a->events_since(from, "sound").empty()) return false;
        }
        return true;
    }
};

enum class Damage { random_bytes, truncated, folder, unreadable, huge };
const char* name_of(Damage d) {
    switch (d) {
        case Damage::random_bytes: return "random bytes";
        case Damage::truncated: return "truncated";
        case Damage::folder: return "a folder in its place";
        case Damage::unreadable: return "unreadable";
        case Damage::huge: return "100 MB";
    }
    return "";
}

// Damages a file in the folder (unreadable is the storage's to make, before the start).
void damage(const std::string& root, const std::string& name, const std::string& was, Damage d) {
    const std::string p = root + "/" + name;
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(name)));
    switch (d) {
        case Damage::random_bytes: {
            std::string b(std::max<size_t>(was.size(), 64), '\0');
            for (auto& c : b) c = static_cast<char>(rng());
            std::ofstream(p, std::ios::binary) << b;
            break;
        }
        case Damage::truncated: std::ofstream(p, std::ios::binary) << was.substr(0, was.size() / 2); break;
        case Damage::folder:
            fs::remove(p);
            fs::create_directories(p);
            std::ofstream(p + "/inside") << "x";
            break;
        case Damage::unreadable: break;
        case Damage::huge: fs::resize_file(p, 100ll << 20); break;  // sparse: quick to make
    }
}

}  // namespace

// The tool first: each fault does what the tests below rely on.
TEST(StorageFaults, TheFaultyStorageFailsWhatItIsTold) {
    dbt::TempDir dir;
    FaultyStorage st(dir.path());
    ASSERT_TRUE(st.write("a.txt", "old"));
    st.fail_write(2);
    EXPECT_TRUE(st.write("b.txt", "1"));
    EXPECT_FALSE(st.write("a.txt", "new"));
    EXPECT_TRUE(st.write("c.txt", "3"));
    st.fail_rename(1);  // the rename inside the next write
    EXPECT_FALSE(st.write("a.txt", "new"));
    st.fail_writes_of("b.txt");
    EXPECT_FALSE(st.write("b.txt", "2"));
    st.unreadable("c.txt");
    EXPECT_TRUE(st.exists("c.txt"));
    EXPECT_EQ(st.read_all("c.txt"), std::nullopt);
    EXPECT_EQ(st.size("c.txt"), -1);
    st.full_disk(true);
    EXPECT_FALSE(st.write("d.txt", "4"));
    EXPECT_FALSE(st.make_parent("new/e.txt"));
    EXPECT_TRUE(st.rename("c.txt", "c2.txt"));
    st.full_disk(false);
    st.read_only(true);
    EXPECT_FALSE(st.write("d.txt", "4"));
    EXPECT_FALSE(st.remove("b.txt"));
    EXPECT_FALSE(st.rename("c2.txt", "c.txt"));
    st.read_only(false);
    EXPECT_EQ(dbt::stored_files(dir.path()), (Files{{"a.txt", "old"}, {"b.txt", "1"}, {"c2.txt", "3"}}));
    EXPECT_FALSE(temporaries_in(dir.path()));
}

// Each stored file damaged in each way, one at a time: the app starts offline, its keys
// sound before and after the picker has read the lists, and every other file is as it
// was (but the start count, one higher, and the recording, deleted at every start).
TEST(StorageFaults, EveryStoredFileDamagedInEveryWay) {
    const Files before = lived_in();
    const std::vector<std::string> names = {"lang.ini",  "mod.ini",   "gruns.dat", "runs.dat",
                                            "rate.dat",  "langs.list", "files.list", "es/3.wav",
                                            "1.dat",     "myid.dat",  "adsver.dat", "ads.txt",
                                            "ad.png",    "rid.dat",   "family/4.wav", "play.ini"};
    for (const std::string& name : names)
        for (Damage d : {Damage::random_bytes, Damage::truncated, Damage::folder,
                         Damage::unreadable, Damage::huge}) {
            SCOPED_TRACE(name + ", " + name_of(d));
            FaultyApp f;
            store(f.dir.path(), before);
            damage(f.dir.path(), name, before.at(name), d);
            f.boot(false, [&](FaultyStorage& s) {
                if (d == Damage::unreadable) s.unreadable(name);
            });
            f.a->frames(20);
            EXPECT_TRUE(f.keys_sound());
            f.a->g().goto_room(Room::room_lang);
            f.a->frames(20);
            f.a->g().goto_room(Room::room_main);
            f.a->frames(10);
            EXPECT_TRUE(f.keys_sound());
            EXPECT_EQ(f.a->room(), Room::room_main);

            Files want = before;
            want.erase(name);
            want.erase("1.dat");
            if (name != "gruns.dat") want["gruns.dat"] = "6";
            EXPECT_EQ(dbt::stored_files(f.dir.path(), name), want);
        }
}

namespace {

// A session that writes nearly every file the app keeps: a start online (the count, the
// ads list and picture, the run rule), a push registration, the mode key, the picker's
// lists and a pack download, a recording, and the exit prompt (the rating count).
void writing_session(FaultyApp& f) {
    f.a->frames(200);
    f.a->w->push->add(db::PushReport{"register", 1, "", "tok123", ""});
    f.a->frames(2);
    f.a->tap(470, 905);  // the mode key
    f.a->g().goto_room(Room::room_lang);
    f.a->frames(10);
    f.a->tap(164, 264);  // Deutsch, not yet downloaded: the loading screen
    f.a->frames(60);
    f.a->g().goto_room(Room::room_main);
    f.a->frames(10);
    f.a->w->rec->next_length(2);
    f.a->g().goto_room(Room::room_rec);
    f.a->frames(30);
    f.a->back();
    f.a->frames(10);
    f.a->back();
    f.a->frames(5);
    f.a->back();
    f.a->frames(5);
}

}  // namespace

// The nth write, then the nth rename, failing for every n a healthy session makes: the
// session runs on, every file is the old one or what the healthy session leaves, and no
// temporary stays behind.
TEST(StorageFaults, EachWriteAndRenameFailingInTurn) {
    const Files before = lived_in();
    FaultyApp healthy;
    store(healthy.dir.path(), before);
    healthy.boot(true);
    writing_session(healthy);
    const Files after = dbt::stored_files(healthy.dir.path());
    const int writes = healthy.st->writes(), renames = healthy.st->renames();
    ASSERT_GT(writes, 10);
    ASSERT_GE(renames, writes);
    ASSERT_NE(after.at("mod.ini"), before.at("mod.ini"));
    ASSERT_EQ(after.count("de/9.wav"), 1u);

    for (bool rename : {false, true})
        for (int n = 1; n <= (rename ? renames : writes); ++n) {
            SCOPED_TRACE((rename ? "rename " : "write ") + std::to_string(n));
            FaultyApp f;
            store(f.dir.path(), before);
            f.boot(true, [&](FaultyStorage& s) {
                if (rename) s.fail_rename(n);
                else s.fail_write(n);
            });
            writing_session(f);
            for (auto& [name, bytes] : dbt::stored_files(f.dir.path())) {
                const bool old = before.count(name) && before.at(name) == bytes;
                const bool fresh = after.count(name) && after.at(name) == bytes;
                EXPECT_TRUE(old || fresh) << name << " holds " << bytes.substr(0, 80);
            }
            // Kept files stay (the recording goes at every start and may not come back).
            for (auto& [name, bytes] : before)
                if (after.count(name) && name != "1.dat")
                    EXPECT_TRUE(fs::exists(f.dir.file(name))) << name << " lost";
            EXPECT_FALSE(temporaries_in(f.dir.path()));
        }
}

// A folder the app may not change, and a full disk: it starts with its defaults (no
// settings could be kept), its keys sound, its screens open, and it ends at the exit prompt.
TEST(StorageFaults, AReadOnlyFolderOrAFullDiskLeavesTheAppRunningOnDefaults) {
    for (bool read_only : {true, false}) {
        SCOPED_TRACE(read_only ? "read-only" : "full disk");
        FaultyApp f;
        f.boot(true, [&](FaultyStorage& s) {
            if (read_only) s.read_only(true);
            else s.full_disk(true);
        });
        writing_session(f);
        EXPECT_TRUE(f.a->g().quit_requested());
        EXPECT_TRUE(dbt::stored_files(f.dir.path()).empty());
        FaultyApp again;
        again.boot(false, [&](FaultyStorage& s) { s.full_disk(true); });
        again.a->frames(10);
        EXPECT_EQ(again.a->app().snd_mode, 0);
        EXPECT_EQ(again.a->app().current_mod, "en");
        EXPECT_TRUE(again.keys_sound());
    }
}

// The same on real small file systems, where the machine lets a test make them (a user and
// mount namespace of its own): a read-only tmpfs, and a tmpfs filled to its last byte. The
// runner starts on each, its keys sound, the mode key and the picker work, and it ends.
TEST(StorageFaults, ARealReadOnlyOrFullFileSystem) {
    if (dbt::run_program({"/usr/bin/unshare", "-rm", "/bin/true"}, "", "", "") != 0)
        GTEST_SKIP() << "no mount namespace here; the faulty storage covers these cases";
    dbt::TempDir dir;
    const std::string wrap = dir.file("wrap.sh");
    std::ofstream(wrap) << "set -e\n"
                           "case $1 in\n"
                           "  ro) mount -t tmpfs -o ro,size=64k tmpfs \"$2\" ;;\n"
                           "  full) mount -t tmpfs -o size=64k tmpfs \"$2\"\n"
                           "        cat /dev/zero > \"$2/filler\" 2>/dev/null || true ;;\n"
                           "esac\n"
                           "shift 2\n"
                           "exec \"$@\"\n";
    const std::string script =
        "5 tap 480 435\n10 tap 288 435\n15 tap 470 905\n20 goto room_lang\n50 goto room_main\n"
        "60 tap 96 435\n70 back\n80 back\n";
    for (const char* fs_kind : {"ro", "full"}) {
        SCOPED_TRACE(fs_kind);
        const std::string mount = dir.file(fs_kind);
        fs::create_directories(mount);
        auto r = dbt::run_sim(script, {"--storage", mount, "--network", "off", "--frames", "200"},
                              {"/usr/bin/unshare", "-rm", "/bin/sh", wrap, fs_kind, mount});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_GE(r.events("sound").size(), 3u) << r.err;
        EXPECT_EQ(r.events("quit").size(), 1u) << r.err;
    }
}

// The desktop's push token damaged in each way: a token of the desktop's own form is made
// anew and kept, never the damaged bytes sent as the registration.
TEST(StorageFaults, ADamagedPushTokenIsMadeAnew) {
    for (Damage d : {Damage::random_bytes, Damage::truncated, Damage::folder, Damage::unreadable,
                     Damage::huge}) {
        SCOPED_TRACE(name_of(d));
        dbt::TempDir dir;
        const std::string good = "desktop-0123456789abcdef0123456789abcdef";
        store(dir.path(), {{db::SdlPush::kTokenFile, good}});
        damage(dir.path(), db::SdlPush::kTokenFile, good, d);
        FaultyStorage st(dir.path());
        if (d == Damage::unreadable) st.unreadable(db::SdlPush::kTokenFile);
        db::SdlPush push(&st, [] { return 0LL; }, nullptr);
        std::vector<db::PushReport> out;
        push.poll(out);
        ASSERT_EQ(out.size(), 1u);
        const std::string t = out[0].token;
        EXPECT_EQ(t.size(), good.size());
        EXPECT_EQ(t.rfind("desktop-", 0), 0u) << t.substr(0, 40);
        EXPECT_EQ(t.find_first_not_of("0123456789abcdef", 8), std::string::npos);
    }
}

// A picture of the raster cache damaged in each way is no cache entry: it is rasterized
// again and stored anew (where a folder stands in its way, only rasterized).
TEST(StorageFaults, ADamagedRasterCacheEntryIsRasterizedAgain) {
    const uint64_t svg = db::RasterCache::hash("<svg width='4' height='2'/>");
    for (Damage d : {Damage::random_bytes, Damage::truncated, Damage::folder, Damage::huge}) {
        SCOPED_TRACE(name_of(d));
        dbt::TempDir dir;
        db::RasterCache cache(dir.file("raster-cache"));
        cache.set_scale("576x1024");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, 0xff336699);
        cache.store("spr_a", 0, svg, 4, 2, s);
        std::string entry;
        for (auto& e : fs::recursive_directory_iterator(dir.file("raster-cache")))
            if (e.is_regular_file()) entry = fs::relative(e.path(), dir.path()).generic_string();
        ASSERT_FALSE(entry.empty());
        const Files was = dbt::stored_files(dir.path());
        damage(dir.path(), entry, was.at(entry), d);
        SDL_Surface* back = cache.load("spr_a", 0, svg, 4, 2);
        if (d == Damage::huge) {
            // The whole picture is still there, ahead of the zeros.
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(SDL_memcmp(back->pixels, s->pixels, 4 * 4 * 2), 0);
        } else {
            EXPECT_EQ(back, nullptr);
        }
        SDL_FreeSurface(back);
        cache.store("spr_a", 0, svg, 4, 2, s);
        if (d != Damage::folder) EXPECT_EQ(dbt::stored_files(dir.path()), was);
        SDL_FreeSurface(s);
    }
}
