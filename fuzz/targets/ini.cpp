// The INI files: any bytes read as settings without harm, and what is written over them
// (the keys the app writes, any value on one line) reads back as written, with every
// setting that was read before.
#include "core/game.h"
#include "core/util.h"
#include "harness.h"
#include "platform/temp_dir.h"


#include <filesystem>

namespace {

struct Folder {
    std::string path;
    Folder() {
        path = db::make_temp_dir("dialbee-fuzz-ini-");
        if (path.empty()) dbf::fault("cannot make a folder");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The INI files need the storage only.
struct StorageOnly : db::Platform {
    void run(const db::FrameStep&) override {}
};

}  // namespace

DB_FUZZ_TARGET(ini) {
    static Folder folder;
    db::FolderStorage st(folder.path);
    StorageOnly p;
    p.storage = &st;
    static const db::RoomTable no_rooms{};
    db::Game g(p, no_rooms, 1);

    // The input: the file's bytes, then after the last NUL one value to write.
    const std::string in = dbf::text(data, size);
    const size_t nul = in.rfind('\0');
    std::string file = in.substr(0, nul == std::string::npos ? in.size() : nul);
    std::string value = nul == std::string::npos ? "de" : in.substr(nul + 1);
    if (value.find_first_of("\r\n") != std::string::npos) value = "de";  // one line only
    const std::string keys[][2] = {{"main", "lang"}, {"main", "mode"}, {"other", "lang"}};
    st.write("x.ini", file);

    std::string before[3];
    {
        db::Ini ini(g, "x.ini");
        for (int k = 0; k < 3; ++k) before[k] = ini.read_text(keys[k][0], keys[k][1], "\x01none");
        (void)ini.read_real("main", "mode", 0);
    }
    {
        db::Ini ini(g, "x.ini");
        ini.write_text("main", "lang", value);
        ini.write_real("main", "mode", 2);
    }
    db::Ini ini(g, "x.ini");
    if (ini.read_text("main", "lang", "\x01none") != value) dbf::fault("a value read back wrong");
    if (ini.read_real("main", "mode", -1) != 2) dbf::fault("a number read back wrong");
    if (ini.read_text("other", "lang", "\x01none") != before[2])
        dbf::fault("a setting that was there changed");
}
