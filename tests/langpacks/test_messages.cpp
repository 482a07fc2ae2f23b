// What a parent reads: the messages drawn over the screen, the picker's names and status
// rows, all in the device's language and all drawable with the app's font.
#include <SDL_ttf.h>

#include <set>

#include "app/services.h"
#include "core/obj_message.h"
#include "core/texts.h"
#include "core/util.h"
#include "langpacks/get_lng_numb.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_local.h"
#include "langpacks/packs_support.h"
#include "phone/obj_dialer.h"
#include "platform/sim/scripted_http.h"

using namespace db;
using dbt::App;
using Strings = std::vector<std::string>;

namespace {

SimConfig device(const char* lang) {
    SimConfig c;
    c.opt.lang = lang;
    return c;
}

// The texts drawn in the last frame, in drawing order.
Strings texts(App& a) {
    Strings out;
    for (auto& c : a.w->gfx->calls)
        if (c.op == "text") out.push_back(c.name);
    return out;
}

const SimGraphics::Call* sprite_call(App& a, const std::string& name, float x, float y) {
    for (auto& c : a.w->gfx->calls)
        if (c.op == "sprite" && c.name == name && c.x == x && c.y == y) return &c;
    return nullptr;
}

}  // namespace

// A message shows over everything, on every screen it reaches, for five seconds, in the
// device's language; the log keeps it as written; a press goes on to the phone beneath.
TEST(Messages, DrawnOverTheScreenInTheDeviceLanguage) {
    const std::string written = "Во время загрузки произошла ошибка.#Разрыв соединения немецкий 3.wav";
    struct Case {
        const char* lang;
        Strings lines;
    } cases[] = {
        {"ru", {"Во время загрузки произошла ошибка.", "Разрыв соединения немецкий 3.wav"}},
        {"en", {"The download failed.", "Connection lost German 3.wav"}},
        {"de", {"The download failed.", "Connection lost German 3.wav"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.lang);
        App a(device(c.lang));
        a.boot().frames(2);
        a.g().goto_room(Room::room_list);
        a.frames(1);
        show_messag(a.g(), written);
        a.g().goto_room(Room::room_main);  // as a failed download returns to the phone
        a.frames(1);
        EXPECT_TRUE(a.has_debug(written));
        ASSERT_EQ(a.events("dialog").size(), 1u);
        auto* m = a.first<obj_message>();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->lines, c.lines);
        // Drawn last: a panel, then its lines.
        const auto& calls = a.w->gfx->calls;
        ASSERT_GE(calls.size(), 4u);
        const size_t n = calls.size();
        EXPECT_EQ(calls[n - 4].op, "rect");
        EXPECT_EQ(calls[n - 3].op, "rect");
        EXPECT_EQ(calls[n - 2].name, c.lines[0]);
        EXPECT_EQ(calls[n - 1].name, c.lines[1]);
        EXPECT_LT(calls[n - 2].y, calls[n - 1].y);
        for (size_t i = n - 2; i < n; ++i) {
            EXPECT_GT(calls[i].y, calls[n - 3].y);  // inside the panel
            EXPECT_LT(calls[i].y, calls[n - 3].h);
        }
        a.tap(288, 545);  // key 5, under the message
        EXPECT_EQ(a.first<obj_dialer>()->str, "5");
        EXPECT_EQ(texts(a).back(), c.lines[1]);
        a.frames(5 * R);
        EXPECT_EQ(a.first<obj_message>(), nullptr);
        for (auto& t : texts(a)) EXPECT_NE(t, c.lines[1]);
    }
}

// The loading screen's failure through the whole path, on an English and a Russian device.
TEST(Messages, AFailedDownloadSaysSoOnEverySystem) {
    for (auto kind : {PlatformKind::other, PlatformKind::android})
        for (const char* lang : {"en", "ru"}) {
            SCOPED_TRACE(lang);
            SimConfig cfg = device(lang);
            cfg.opt.network = true;
            cfg.opt.kind = kind;
            cfg.voice_server = "http://voice.test/num_ogg_loc/";
            cfg.http_factory = [](Storage& st) {
                auto h = std::make_unique<ScriptedHttp>(st);
                h->answer("get_list.php", R"([[1,"E","en"],[5,"D","de"],["f","0.wav"]])");
                h->answer("de/0.wav", "not found", 404);
                return h;
            };
            App a(cfg);
            a.boot().frames(1);
            db::services(a.g()).packs.to_load = "de";
            a.g().goto_room(Room::room_loading);
            a.frames(1);
            for (int i = 0; i < 12 && a.room() != Room::room_main; ++i) a.frames(1);
            ASSERT_EQ(a.room(), Room::room_main);
            const bool ru = std::string(lang) == "ru";
            const std::string shown = ru ? "Во время загрузки произошла ошибка.#Ошибка http: 404 немецкий 0.wav"
                                         : "The download failed.#HTTP error: 404 German 0.wav";
            ASSERT_EQ(a.events("dialog").size(), 1u);
            EXPECT_EQ(a.events("dialog")[0]["text"], shown);
            EXPECT_TRUE(a.has_debug("Во время загрузки произошла ошибка.#Ошибка http: 404 немецкий 0.wav"));
            a.frames(1);
            ASSERT_NE(a.first<obj_message>(), nullptr);
            EXPECT_EQ(texts(a).back(), ru ? "Ошибка http: 404 немецкий 0.wav" : "HTTP error: 404 German 0.wav");
        }
}

// Each flag carries its language's own name; a code outside the table shows the code. The
// status row names its language and says how much of it is here, the built-in one included.
TEST(Messages, PickerNamesAndStatusRows) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        dbt::PacksOptions o = dbt::offline();
        o.lang = lang;
        dbt::PacksWorld w(o);
        w.boot();
        w.put("langs.list", R"(["en","de","kr","xx"])");
        w.put("files.list", R"(["0.wav"])");
        for (const char* code : {"de", "kr", "xx"}) w.put(std::string(code) + "/0.wav", dbt::wav_of(10));
        w.go(Room::room_lang);
        w.a.frames(1);
        auto flags = w.flags();
        ASSERT_EQ(flags.size(), 4u);
        for (auto* f : flags) {
            SCOPED_TRACE(f->code);
            auto* name = sprite_call(w.a, "spr_lang_name", f->x, f->y + 50);
            if (f->code == "xx") {
                EXPECT_EQ(name, nullptr);
                bool code_text = false;
                for (auto& c : w.a.w->gfx->calls)
                    code_text |= c.op == "text" && c.name == "xx" && c.y == f->y + 50;
                EXPECT_TRUE(code_text);
            } else {
                ASSERT_NE(name, nullptr);
                EXPECT_EQ(name->frame, get_lng_numb(f->code));
            }
        }
        auto* row = w.g().first<obj_local>();
        ASSERT_NE(row, nullptr);
        const bool ru = std::string(lang) == "ru";
        struct Case {
            const char* code;
            const char* state;
        } rows[] = {{"en", ru ? "Встроенный" : "Built in"},
                    {"de", ru ? "Загружен" : "Downloaded"},
                    {"fr", ru ? "Не загружен" : "Not downloaded"}};
        for (auto& r : rows) {
            row->code = row->name = r.code;
            w.a.frames(1);
            EXPECT_NE(sprite_call(w.a, "spr_lang_name", row->x, row->y - 12), nullptr) << r.code;
            Strings t = texts(w.a);
            EXPECT_NE(std::find(t.begin(), t.end(), r.state), t.end()) << r.code;
        }
    }
}

// Every text shown to a grown-up, in either language, has its glyphs in the app's font
// (DejaVu), so Cyrillic draws as letters and not as boxes. Names in other scripts are
// pictures (spr_lang_name).
TEST(Messages, EveryTextForGrownUpsDrawsInTheAppsFont) {
    const Strings written = {
        "Во время загрузки произошла ошибка.#back", "Разрыв соединения немецкий 3.wav",
        "Ошибка сети! -1", "Ошибка_сети! -1", "Ошибка http: 404", "status < 0 немецкий 3.wav",
        "Не загружен", "Частично загружен", "Загружен", "Встроенный"};
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
    TTF_Font* font = TTF_OpenFont(DIALBEE_BINARY_DIR "/assets/fonts/DejaVuSans-Bold.ttf", 40);
    ASSERT_NE(font, nullptr);
    for (const char* lang : {"en", "ru"}) {
        App a(device(lang));
        a.boot().frames(1);
        std::set<std::string> shown;
        for (auto& t : written) shown.insert(for_grownups(a.g(), t));
        a.g().goto_room(Room::room_pk);
        a.frames(2);
        for (auto& t : texts(a)) shown.insert(t);
        a.g().goto_room(Room::room_lang);  // offline: the picker's word on the other languages
        a.frames(2);
        for (auto& t : texts(a)) shown.insert(t);
        EXPECT_GE(shown.size(), written.size() + 5);  // the corner's and the picker's
        for (auto& t : shown) {
            std::u32string cps;
            for (size_t i = 0; i < t.size();) {  // UTF-8 to code points
                unsigned char c = static_cast<unsigned char>(t[i]);
                int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                char32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
                for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
                cps.push_back(cp);
                i += len;
            }
            for (char32_t cp : cps)
                if (cp != '#') EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << t << " U+" << std::hex << static_cast<unsigned>(cp);
        }
        if (std::string(lang) == "ru")
            EXPECT_TRUE(shown.count("Для родителей"));
        else
            EXPECT_TRUE(shown.count("For parents"));
    }
    TTF_CloseFont(font);
}
