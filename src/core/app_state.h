// The one record of app-wide fields.
#pragma once

#include <string>
#include <vector>

#include "core/font.h"
#include "platform/platform.h"

namespace db {

struct AppState {
    std::string current_mod = "en";  // language of the spoken digits ("en" built in, else a pack)
    int snd_mode = 0;                // what the number keys sound like: 0..2 (mod.ini)
    std::vector<int> phones;         // the phone book; an index into it is a character
    int call_id = 0;                 // the character of the current call or message
    std::string numb = "-1";         // the digit the keypad hints next; "-1": no hint runs
    int cnt = -1;                    // position 1..3 of the hinted digit, 4 once all were typed
    int animal = 0;                  // index in phones of the hinted number
    Font font;                       // the dialer display's digit font
    Font font2;                      // the contacts list's digit font
    float scale = 1;                 // the layouts' scale: 1 at all times, kept for the dumps
    float langx = -96, langy = 64;   // anchor of the language grid
    std::string srv;                 // base address of the voice-pack server
    // The pack download's fields, dumped among these, are PackLoader's (langpacks/pack_loader.h).
    int ad = 0;                      // the ads flag: 1 once the ads controller is made (not kids)
    int no14 = 0;                    // 1 when the ads server said there are no house ads

    json to_json() const;
};

// The eighteen numbers of the phone book, by character index.
const std::vector<int>& phone_book();

}  // namespace db
