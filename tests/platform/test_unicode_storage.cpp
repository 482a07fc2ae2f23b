// A storage folder whose path has letters beyond ASCII (a user named "Мария", a folder
// "café/Моя папка"): everything the app keeps is found again at the next start. Under Wine
// the temporary folders lie in such a user's profile as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "langpacks/packs_support.h"
#include "platform/file_path.h"
#include "platform/sdl/raster_cache.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace db;

namespace {

using KeptFiles = std::map<std::string, std::string>;

// Every file below root by its storage name, read through the app's own storage.
KeptFiles kept_files(const std::string& root) {
    KeptFiles out;
    FolderStorage st(root);
    std::error_code ec;
    const fs::path base = fs_path(root);
    for (auto& e : fs::recursive_directory_iterator(base, ec))
        if (e.is_regular_file()) {
            std::string name = utf8_path(fs::relative(e.path(), base));
            for (auto& c : name) c = c == '\\' ? '/' : c;
            out[name] = st.read_all(name).value_or("<unreadable>");
        }
    return out;
}

}  // namespace

TEST(UnicodeStorage, EveryFileIsKeptAcrossARestartAndAPackDownloads) {
    dbt::TempDir dir;
    const std::string root = dir.path() + "/café/Моя папка";
    KeptFiles first;
    {
        dbt::PacksOptions o;
        o.kids_store = 0;  // the variant that keeps the most: a device identifier, house ads
        o.storage = root;
        dbt::PacksWorld w(o);
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        ASSERT_TRUE(w.ads_settled());
        ASSERT_TRUE(w.open_picker());
        ASSERT_TRUE(w.tap_flag("de"));
        ASSERT_TRUE(w.back_on_main());
        ASSERT_EQ(w.lang_ini(), "de");
        first = kept_files(root);
    }
    // The folders have the names asked for, not their bytes read in another code page.
    std::vector<std::string> top;
    for (auto& e : fs::directory_iterator(fs_path(dir.path()))) top.push_back(utf8_path(e.path().filename()));
    EXPECT_EQ(top, std::vector<std::string>{"café"});
    for (int d = 0; d <= 9; ++d) EXPECT_EQ(first.count("de/" + std::to_string(d) + ".wav"), 1u) << d;
    for (const char* name : {"lang.ini", "gruns.dat", "myid.dat", "files.list", "langs.list"})
        EXPECT_EQ(first.count(name), 1u) << name;
    for (auto& [name, bytes] : first) EXPECT_FALSE(Storage::is_temp_name(fs::path(name).filename().string())) << name;
#if !defined(_WIN32)
    // Made for the app alone, as the system's folder for app data is.
    for (const std::string& made : {dir.path() + "/café", root}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
#endif

    // Offline the next time: everything is there, the start counted once more, and the
    // pack speaks the digits.
    dbt::PacksOptions o = dbt::offline();
    o.kids_store = 0;
    o.storage = root;
    dbt::PacksWorld w(o);
    w.boot();
    w.a.frames(3);
    KeptFiles again = kept_files(root);
    for (auto& [name, bytes] : first) {
        if (name == "gruns.dat") continue;
        ASSERT_EQ(again.count(name), 1u) << name << " lost";
        EXPECT_EQ(again[name], bytes) << name;
    }
    EXPECT_EQ(again["gruns.dat"], std::to_string(std::stoi(first["gruns.dat"]) + 1));
    EXPECT_EQ(dbt::files_spoken(w.a, 5), std::vector<std::string>{"de/5.wav"});
}

// The window app's picture cache in such a folder: stored, then found.
TEST(UnicodeStorage, TheRasterCacheKeepsItsPictures) {
    dbt::TempDir dir;
    RasterCache cache(dir.path() + "/Мария/raster-cache");
    cache.set_scale("8x8");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0x11223344);
    cache.store("spr_key", 3, 42, 4, 2, s);
    SDL_Surface* back = cache.load("spr_key", 3, 42, 4, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 4);
    EXPECT_EQ(static_cast<Uint32*>(back->pixels)[0], static_cast<Uint32*>(s->pixels)[0]);
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
    EXPECT_TRUE(fs::is_directory(fs_path(dir.path() + "/Мария/raster-cache/8x8")));
}
