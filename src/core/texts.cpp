#include "core/texts.h"

#include <utility>

#include "core/game.h"

namespace db {

bool device_ru(Game& g) { return g.p.sys->os_lang() == "ru"; }

const char* device_text(Game& g, const char* ru, const char* en) { return device_ru(g) ? ru : en; }

namespace {
// Leading phrases and their English; what follows a phrase (numbers, codes, file names, a
// nested message after "#") is kept, and put into English in its turn.
const std::pair<const char*, const char*> kPhrases[] = {
    {"Во время загрузки произошла ошибка.#", "The download failed.#"},
    {"Частично загружен", "Partly downloaded"},
    {"Не загружен", "Not downloaded"},
    {"Загружен", "Downloaded"},
    {"Встроенный", "Built in"},
    {"Разрыв соединения", "Connection lost"},
    {"Ошибка_сети! ", "Network error! "},
    {"Ошибка сети! ", "Network error! "},
    {"Ошибка http: ", "HTTP error: "},
    {"status < 0 ", "No connection: "},
};

std::string english(const std::string& t) {
    if (t == "back") return "Stopped with the back key";
    for (auto& [ru, en] : kPhrases) {
        const std::string head = ru;
        if (t.rfind(head, 0) == 0) return en + english(t.substr(head.size()));
    }
    return t;
}
}  // namespace

std::string for_grownups(Game& g, const std::string& ru_text) {
    return device_ru(g) ? ru_text : english(ru_text);
}

}  // namespace db
