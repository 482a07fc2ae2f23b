// The one record of app-wide fields.
#pragma once

#include <string>
#include <vector>

#include "core/font.h"
#include "platform/platform.h"

namespace db {

struct AppState {
    std::string current_mod = "en";
    int snd_mode = 0;
    std::vector<int> phones;
    int call_id = 0;
    std::string numb = "-1";
    int cnt = -1;
    int animal = 0;
    Font font;
    Font font2;
    float scale = 1;
    float langx = -96, langy = 64;
    std::string srv;
    std::string to_load;
    int dl_all = 0;
    int error = 0;
    std::string last_err;
    int ad = 0;
    int no14 = 0;

    json to_json() const;
};

// The eighteen numbers of the phone book, by character index.
const std::vector<int>& phone_book();

}  // namespace db
