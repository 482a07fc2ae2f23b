/*
 * Takes one language pack from the choice to its end. The code waits in to_load while the room
 * changes, then enter makes it current_mod and saves the former language in pre_mod. After
 * list_came has started the missing files, progress looks each frame for the end: a full pack is
 * written to lang.ini, a failed download goes to give_up, which puts pre_mod back.
 */
#include "langpacks/pack_loader.h"

#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_file.h"

namespace db {

void PackLoader::attach(const obj_btn_get_list* list) {
    list_ = Ref<obj_btn_get_list>(list);
    // enter has to fill this after the attach, or give_up would restore an empty language.
    pre_mod.clear();
}

obj_btn_get_list* PackLoader::list(Game& g) const { return list_.get(g); }

void PackLoader::choose(Game& g, const std::string& code) {
    to_load = code;
    g.goto_room(Room::room_loading);
}

bool PackLoader::enter(Game& g) {
    if (!accept_pack_part(g, PackPart::code, to_load)) {
        g.goto_room(Room::room_main);
        return false;
    }
    pre_mod = g.app.current_mod;
    g.app.current_mod = to_load;
    return true;
}

void PackLoader::list_came(Game& g) {
    const std::string& code = to_load;
    g.each<obj_file>([&](obj_file& f) {
        error = 0;
        if (!g.p.storage->exists(code + "/" + f.name)) f.start_download(code);
        // Set even when the file is already there; progress then finds the pack complete by its
        // count.
        dl_all = 1;
    });
    if (!g.exists<obj_file>()) {
        g.app.current_mod = pre_mod;
        g.goto_room(Room::room_main);
    }
}

void PackLoader::file_failed(Game& g, const std::string& bulk_text, const std::string& shown) {
    if (dl_all) {
        error = 1;
        last_err = bulk_text;
    } else {
        show_messag(g, shown);
    }
}

void PackLoader::single_file() {
    dl_all = 0;
    error = 0;
}

void PackLoader::back(Game& g) {
    g.each<obj_file>([](obj_file& f) { f.abandon(); });
    // This does not leave the screen itself: during a bulk download, progress sees nothing in
    // flight and gives up with these words.
    error = 1;
    last_err = "back";
}

void PackLoader::progress(Game& g, int& done, int& total) {
    total = g.room() == Room::room_loading ? g.count<obj_file>() : 0;
    // Without this, no file elements would read as 0 of 0, a complete pack.
    if (total == 0) return;
    const int count = get_mod_loaded_cnt(g, to_load);
    done = count;
    if (count == total) {
        Ini ini(g, "lang.ini");
        ini.write_text("main", "lang", g.app.current_mod);
        ini.close();
        g.goto_room(Room::room_main);
    }
    // One failure does not stop the rest: if the second of 12 files fails, the others run to their
    // end before give_up, which shows the latest failure.
    if (dl_all == 1 && dl_finished(g)) {
        if (error == 1) {
            give_up(g, last_err);
            return;
        }
        dl_all = 0;
        error = 0;
    }
}

void PackLoader::give_up(Game& g, const std::string& why) {
    show_messag(g, "Во время загрузки произошла ошибка.#" + why);
    g.app.current_mod = pre_mod;
    error = 0;
    dl_all = 0;
    g.goto_room(Room::room_main);
}

void PackLoader::dump(json& app) const {
    app["to_load"] = to_load;
    app["dl_all"] = dl_all;
    app["error"] = error;
    app["last_err"] = last_err;
}

}  // namespace db
