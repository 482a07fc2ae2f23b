// The voice-pack server's list answer: the picker online, a pack download from the loading
// screen, the keys in the voice mode, then the stored lists offline at the next start.
#include "app/services.h"
#include "core/game.h"
#include "harness.h"
#include "langpacks/obj_btn_get_list.h"

using db::Room;

DB_FUZZ_TARGET(list_answer) {
    dbf::AppRun::Setup s;
    s.files = {{"mod.ini", "[main]\nmode=\"2\"\n"}};
    dbf::AppRun a(s);
    a.answer("get_list.php", dbf::text(data, size));
    a.visit(Room::room_lang, 8);
    // The last language the answer offered, downloaded from the loading screen.
    std::string code = "es";
    if (auto* l = a.g().find_any<db::obj_btn_get_list>())
        for (auto& c : l->langs)
            if (c != "en") code = c;
    a.tap_flags(1);
    db::services(a.g()).packs.to_load = code;
    a.visit(Room::room_loading, 30);
    a.visit(Room::room_main, 4);
    a.press_keys();
    a.restart(false);
    a.visit(Room::room_lang, 8);
    a.tap_flags(2);
    a.visit(Room::room_main, 4);
    a.press_keys();
}
