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

// The voice languages by code, as a grown-up's message names them.
struct LanguageName {
    const char *code, *ru, *en;
};
const LanguageName kLanguageNames[] = {
    {"en", "английский", "English"},       {"es", "испанский", "Spanish"},
    {"ru", "русский", "Russian"},          {"fr", "французский", "French"},
    {"de", "немецкий", "German"},          {"pt", "португальский", "Portuguese"},
    {"ar", "арабский", "Arabic"},          {"ch", "китайский", "Chinese"},
    {"du", "нидерландский", "Dutch"},      {"he", "иврит", "Hebrew"},
    {"in", "индонезийский", "Indonesian"}, {"it", "итальянский", "Italian"},
    {"kr", "корейский", "Korean"},         {"pl", "польский", "Polish"},
    {"th", "тайский", "Thai"},             {"tk", "турецкий", "Turkish"},
    {"vi", "вьетнамский", "Vietnamese"},
};

bool gap(char c) { return c == ' ' || c == '#'; }

// Each language's Russian name, where it stands as a word, in English.
std::string english_names(std::string t) {
    for (const auto& n : kLanguageNames) {
        const std::string ru = n.ru;
        for (size_t at = t.find(ru); at != std::string::npos; at = t.find(ru, at + 1))
            if ((at == 0 || gap(t[at - 1])) &&
                (at + ru.size() == t.size() || gap(t[at + ru.size()])))
                t.replace(at, ru.size(), n.en);
    }
    return t;
}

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
    return device_ru(g) ? ru_text : english_names(english(ru_text));
}

std::string language_name_ru(const std::string& code) {
    for (const auto& n : kLanguageNames)
        if (code == n.code) return n.ru;
    return code;
}

}  // namespace db
