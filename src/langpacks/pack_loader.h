// The pack download: which language's pack is fetched, the bulk download of its files (each
// file element carries its own), its progress, and its end: the pack kept as the language,
// or given up with the language there was. It runs in the list element of the loading
// screen; the list element in use attaches itself when made.
#pragma once

#include <string>

#include "core/ref.h"

namespace db {

class obj_btn_get_list;

class PackLoader {
public:
    std::string to_load;   // language code of the pack being downloaded
    int dl_all = 0;        // 1 while a whole pack downloads
    int error = 0;         // 1 once a file of that download failed
    std::string last_err;  // words of the last such failure, shown when it gives up
    std::string pre_mod;   // the language there was before the loading screen took the pack's

    // A list element is made: the one in use from now (it knows no language before yet).
    void attach(const obj_btn_get_list* list);
    // The list element in use, if it is still there.
    obj_btn_get_list* list(Game& g) const;

    // A language whose pack is not on the device was chosen: the loading screen fetches it.
    void choose(Game& g, const std::string& code);
    // The loading screen comes: the pack's language stands for the time of the download.
    // False for a code that may not name a folder (then it is back to the phone).
    bool enter(Game& g);
    // The pack's list came: the files not on the device download; a list naming none
    // leaves nothing to wait for, so the phone comes back with the language there was.
    void list_came(Game& g);
    // A file of the pack failed: in the bulk download the words are kept for its end,
    // else the grown-up reads them at once.
    void file_failed(Game& g, const std::string& bulk_text, const std::string& shown);
    // A file pressed downloads by itself, outside any bulk download.
    void single_file();
    // The back key on the loading screen: every download stops, and the bulk counts failed.
    void back(Game& g);
    // Each frame of the loading screen: the files present (done) of the pack's (total); the
    // whole pack kept as the language, or the bulk's end with a failure given up.
    void progress(Game& g, int& done, int& total);
    // Back to the phone with the language there was, saying why.
    void give_up(Game& g, const std::string& why);

    // Its fields in the app record's dump, where they have always stood.
    void dump(json& app) const;

private:
    Ref<obj_btn_get_list> list_;
};

}  // namespace db
