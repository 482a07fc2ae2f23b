// The stored lists and language: langs.list (the first line), files.list (the second) and
// lang.ini (the rest), read by the picker offline and by the keys in the voice mode.
#include "core/game.h"
#include "harness.h"

using db::Room;

DB_FUZZ_TARGET(stored_lists) {
    const std::string in = dbf::text(data, size);
    const size_t a1 = in.find('\n');
    const size_t a2 = a1 == std::string::npos ? std::string::npos : in.find('\n', a1 + 1);
    dbf::AppRun::Setup s;
    s.network = false;
    s.files = {{"langs.list", in.substr(0, a1)}, {"mod.ini", "[main]\nmode=\"2\"\n"}};
    if (a1 != std::string::npos) s.files.push_back({"files.list", in.substr(a1 + 1, a2 - a1 - 1)});
    if (a2 != std::string::npos) s.files.push_back({"lang.ini", in.substr(a2 + 1)});
    for (int d = 0; d <= 9; ++d) {
        s.files.push_back({"es/" + std::to_string(d) + ".wav", dbf::good_wav()});
        s.files.push_back({"de/" + std::to_string(d) + ".wav", dbf::good_wav()});
    }
    dbf::AppRun a(s);
    a.frames(2);
    a.press_keys();
    a.visit(Room::room_lang, 8);
    a.tap_flags(3);
    a.visit(Room::room_main, 4);
    a.press_keys();
}
