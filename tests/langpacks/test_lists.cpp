// The language lists and the picker, against the local voice-pack server: what the
// grid shows with and without a network, how list answers are read, choosing a language,
// and names from the server that could leave the storage folder.
#include "app/services.h"
#include "langpacks/get_lng_numb.h"
#include "langpacks/obj_lang.h"
#include "langpacks/obj_local.h"
#include "langpacks/obj_retry.h"
#include "langpacks/packs_support.h"

using namespace db;
using dbt::PacksOptions;
using dbt::PacksWorld;

namespace {

// A file that gives no line reads as "<missing>", which keeps it apart from a stored list that is
// empty.
std::vector<std::string> stored_list(PacksWorld& w, const std::string& name) {
    auto line = w.st().read_line(name);
    if (!line) return {"<missing>"};
    return list_read(*line);
}

// The bodies are short identical WAVs: these tests need the files to be present, not to sound
// different.
void put_pack(PacksWorld& w, const std::string& code, const std::vector<std::string>& names) {
    for (auto& n : names) w.put(code + "/" + n, dbt::wav_of(100));
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(Picker, WithoutNetworkShowsTheReadyStoredLanguagesAtTheAnchor) {
    struct Case {
        const char* what;
        std::string langs_list, files_list;  // "" = not stored
        Strings packs_present;               // "<code>/<name>" files
        Strings flags;
    };
    // In the second case files.list asks for 0.wav and 1.wav. de has both; fr lacks 1.wav, and kr
    // has the right digits with the wrong extension, so neither is shown. en needs no files.
    const Case cases[] = {
        {"first start, nothing stored", "", "", {}, {"en"}},
        {"stored lists: built in, or every stored name present",
         R"(["en","de","fr","kr"])", R"(["0.wav","1.wav"])",
         {"de/0.wav", "de/1.wav", "fr/0.wav", "kr/0.ogg", "kr/1.ogg"}, {"en", "de"}},
        {"no files.list: no pack counts as ready", R"(["en","de"])", "", {"de/0.wav"}, {"en"}},
        {"a stored code that could leave its folder is refused",
         R"(["en","..","de/x","de"])", R"(["0.wav"])", {"de/0.wav"}, {"en", "de"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A world per case keeps stored files from leaking into the next one. The lists go in
        // before the room is entered, because without a network the grid is built on entry.
        PacksWorld w(dbt::offline());
        w.boot();
        if (!c.langs_list.empty()) w.put("langs.list", c.langs_list);
        if (!c.files_list.empty()) w.put("files.list", c.files_list);
        for (auto& p : c.packs_present) w.put(p, dbt::wav_of(100));
        w.go(Room::room_lang);
        EXPECT_EQ(w.flag_codes(), c.flags);
        EXPECT_TRUE(w.sent("get_list.php").empty());
        // Built in the screen-enter step, before the toggle copied its own position.
        auto fl = w.flags();
        // Fatal, since the position checks below read the first flag.
        ASSERT_FALSE(fl.empty());
        EXPECT_FLOAT_EQ(fl[0]->x, -96 + 260);
        EXPECT_FLOAT_EQ(fl[0]->y, 64);
        for (auto* f : fl) EXPECT_EQ(f->ready, 1);
    }
}

// Every answer ends the request (no spinner turns on for ever); one that is no list, or
// none at all, shows the languages on the device with the word for it and a way to try
// again (obj_retry), and no message window.
TEST(Picker, ListAnswers) {
    constexpr int N = obj_btn_get_list::n_no_answer;
    struct Case {
        const char* what;
        std::string answer;      // --lang-list text; "" = the server's own list
        Strings faults;
        Strings flags;
        Strings langs_list;      // afterwards; stored before: ["en","xx"]
        Strings files_list;      // afterwards; stored before: ["gopa.ini"]
        bool pending;            // the request still counts as in flight
        Strings dialogs;
        int notice = 0;
    };
    const Strings before_langs = {"en", "xx"}, before_files = {"gopa.ini"};
    const Case cases[] = {
        {"empty array: nothing, nothing written, no longer pending", "[]", {}, {},
         before_langs, before_files, false, {}},
        {"one language leaves langs.list as it was", R"([[1,"English","en"],["f","0.wav"]])",
         {}, {"en"}, before_langs, {"0.wav"}, false, {}},
        {"null reads as 0, inside strings too; null as element 0 is a language",
         R"([[null,"Deutsch","de"],[1,"x","denull"],["f","null.wav","1.wav"]])", {},
         {"de", "de0"}, {"de", "de0"}, {"0.wav", "1.wav"}, false, {}},
        {"entries that are not arrays, and languages without a code, are skipped",
         R"([5,"ru",{"a":1},[1,"E","en"],[2,"short"],[3,"R","ru"],["f"]])", {},
         {"en", "ru"}, {"en", "ru"}, {}, false, {}},
        {"numbers count by their text form", R"([["f",7,"8.wav"],[1,"x",42],[2,"y","en"]])",
         {}, {"42", "en"}, {"42", "en"}, {"7", "8.wav"}, false, {}},
        {"not beginning with [: the stored lists", R"( [[1,"E","en"]])", {}, {"en"}, before_langs,
         before_files, false, {}, N},
        {"not decoding: the stored lists", R"([[1,"E","en"],)", {}, {"en"}, before_langs,
         before_files, false, {}, N},
        {"an HTML page with status 200: the stored lists", "", {"--fault", "html200:get_list"},
         {"en"}, before_langs, before_files, false, {}, N},
        {"404 with a body: the stored lists", "", {"--fault", "404:get_list"}, {"en"},
         before_langs, before_files, false, {}, N},
        {"a cut connection: the stored lists", "", {"--fault", "cut:get_list"}, {"en"},
         before_langs, before_files, false, {}, N},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbt::TempDir d;
        Strings args = c.faults;
        if (!c.answer.empty()) {
            args.push_back("--lang-list");
            args.push_back(dbt::text_file(d, "list.json", c.answer));
        }
        PacksWorld w(dbt::serving(args));
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        w.put("langs.list", list_write(before_langs));
        w.put("files.list", list_write(before_files));
        w.go(Room::room_lang);
        auto* list = w.g().first<obj_btn_get_list>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(w.sent("get_list.php").size(), 1u);
        // Answered (decoded, refused or failed) once the server's reply has come in.
        ASSERT_TRUE(w.until([&] { return !w.answered("get_list.php").empty(); }));
        w.a.frames(2);
        EXPECT_EQ(w.flag_codes(), c.flags);
        EXPECT_EQ(stored_list(w, "langs.list"), c.langs_list);
        EXPECT_EQ(stored_list(w, "files.list"), c.files_list);
        EXPECT_EQ(!list->list_handle.none(), c.pending);
        EXPECT_EQ(w.dialogs(), c.dialogs);
        EXPECT_EQ(list->notice, c.notice);
        // The spinner turns exactly while the request counts as pending.
        bool spinner = false;
        for (auto& call : w.a.w->gfx->calls) spinner |= call.name == "spr_loading";
        EXPECT_EQ(spinner, c.pending);
    }
}

// The picker without its list tells the grown-up why, in the device's language, and a
// press on the button under the words asks again: with no network, that the other
// languages need one; with the server down, that it does not answer. Once the network is
// back, or the server, the same button brings every language on offer.
TEST(Picker, WithoutItsListItSaysWhyAndTriesAgain) {
    struct Case {
        const char* what;
        bool network;
        Strings faults;
        int notice;
        const char* words;
    } cases[] = {
        {"no network", false, {}, obj_btn_get_list::n_offline, "Other languages need the internet:"},
        {"the server down", true, {"--fault", "cut:get_list:1"}, obj_btn_get_list::n_no_answer,
         "The voice server does not answer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dbt::PacksOptions o = dbt::serving(c.faults);
        o.network = c.network;
        o.lang = "en";
        PacksWorld w(o);
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        ASSERT_TRUE(w.open_picker());
        auto* list = w.g().first<obj_btn_get_list>();
        EXPECT_EQ(list->notice, c.notice);
        EXPECT_TRUE(list->list_handle.none()) << "no spinner left turning";
        EXPECT_EQ(w.flag_codes(), Strings{"en"});
        EXPECT_TRUE(w.dialogs().empty());
        Strings shown;
        for (auto& call : w.a.w->gfx->calls)
            if (call.op == "text") shown.push_back(call.name);
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.words), shown.end());
        bool button = false;
        for (auto& call : w.a.w->gfx->calls) button |= call.name == "spr_retry";
        EXPECT_TRUE(button);

        w.a.w->sys->set_network(true);
        const size_t asked = w.sent("get_list.php").size();
        auto* retry = w.g().first<obj_retry>();
        ASSERT_NE(retry, nullptr);
        w.a.tap(retry->x, retry->y);
        EXPECT_EQ(w.sent("get_list.php").size(), asked + 1);
        ASSERT_TRUE(w.until([&] { return list->list_handle.none(); }));
        w.a.frames(2);
        EXPECT_EQ(list->notice, obj_btn_get_list::n_none);
        EXPECT_EQ(w.flag_codes().size(), 13u) << "English and the twelve packs";
        w.a.frames(1);
        button = false;
        for (auto& call : w.a.w->gfx->calls) button |= call.name == "spr_retry";
        EXPECT_FALSE(button) << "the button goes with the words";
        w.a.tap(retry->x, retry->y);  // a press where it stood asks nothing
        EXPECT_EQ(w.sent("get_list.php").size(), asked + 1);
    }
}

TEST(Picker, GridFillsColumnsOfNineWithFlagsAndBadges) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    put_pack(w, "fr", dbt::digits("wav"));  // the server's list for "en" names ten WAVs
    ASSERT_TRUE(w.open_picker());
    // The server offers English and its twelve packs, in flag order.
    const Strings codes = {"en", "es", "ru", "fr", "de", "pt", "ch", "du",
                           "it", "kr", "pl", "tk", "vi"};
    ASSERT_EQ(w.flag_codes(), codes);
    auto fl = w.flags();
    int badges = 0;
    // Thirteen languages less the two that are ready, en and fr, leave the 11 badges expected
    // below.
    for (auto& call : w.a.w->gfx->calls) badges += call.name == "spr_dl_badge";
    for (size_t i = 0; i < fl.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        // i / 9 is integer division, so the first nine flags share x = 164, with y running from 64
        // to 864. The tenth, kr at i = 9, starts the second column at x = 424, y = 64.
        EXPECT_FLOAT_EQ(fl[i]->x, -96 + 260 * (static_cast<float>(i / 9) + 1));
        EXPECT_FLOAT_EQ(fl[i]->y, 64 + 100 * static_cast<float>(i % 9));
        EXPECT_EQ(static_cast<int>(fl[i]->frame), get_lng_numb(codes[i]));
        // Online the grid also offers packs that are not ready, unlike the offline one, so ready
        // has to be checked flag by flag.
        EXPECT_EQ(fl[i]->ready, codes[i] == "en" || codes[i] == "fr");
    }
    EXPECT_EQ(badges, 11);
    // The dimming lies under the flags.
    int dim = -1, first_flag = -1;
    // Calls are kept in drawing order, so a lower index lies underneath. The first match of each
    // kind counts.
    for (size_t i = 0; i < w.a.w->gfx->calls.size(); ++i) {
        auto& call = w.a.w->gfx->calls[i];
        if (call.op == "rect" && call.alpha == 0.6f && dim < 0) dim = static_cast<int>(i);
        if (call.name == "spr_flags" && first_flag < 0) first_flag = static_cast<int>(i);
    }
    // Needed beside the order check: a dimming that was not drawn leaves dim at -1, which would
    // pass as lower than the first flag.
    EXPECT_GE(dim, 0);
    EXPECT_LT(dim, first_flag);
    // The answer is also stored, which is what the picker falls back on without a network.
    EXPECT_EQ(stored_list(w, "langs.list"), codes);
    EXPECT_EQ(stored_list(w, "files.list"), dbt::digits("wav"));
    // The request named the current language and the picker's mode.
    bool asked = false;
    // Taken from the server's own log, so it shows what arrived and not just what the app meant to
    // send.
    for (auto& [path, raw] : w.server_log()) asked |= path == "/num_ogg_loc/get_list.php" && raw == "ln=en&mode=1";
    EXPECT_TRUE(asked);

    // The toggle closes the grid, and the next opening asks again.
    auto* toggle = w.g().first<obj_lang>();
    // The handler is called directly, without a tap, so the test does not depend on where the
    // toggle sits.
    event(*toggle, Handler::press);
    w.a.frames(1);
    EXPECT_TRUE(w.flags().empty());
    EXPECT_FALSE(w.g().exists<obj_btn_get_list>());
    EXPECT_FALSE(w.g().exists<obj_file>());
    event(*toggle, Handler::press);
    // Two requests in total: one from entering the room and one from this press. The closing press
    // sent none.
    EXPECT_EQ(w.sent("get_list.php").size(), 2u);
}

// A toggle press while the list request is in flight asks again; only the newest
// request's answer builds the grid, and the older request, nobody's now, is cancelled.
TEST(Picker, APressWhileWaitingAsksAgainAndOnlyTheNewestAnswerCounts) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    w.go(Room::room_lang);
    auto* list = w.g().first<obj_btn_get_list>();
    ASSERT_NE(list, nullptr);
    const int first = list->list_handle.handle();
    ASSERT_NE(first, -1);
    event(*w.g().first<obj_lang>(), Handler::press);
    ASSERT_EQ(w.sent("get_list.php").size(), 2u);
    EXPECT_NE(list->list_handle.handle(), first);
    auto cancels = w.a.events("http_cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0]["handle"], first);
    ASSERT_TRUE(w.until([&] { return w.answered("get_list.php").size() == 1; }));
    w.a.frames(1);
    EXPECT_NE(w.answered("get_list.php")[0]["handle"], first);
    EXPECT_EQ(w.flags().size(), 13u);
    EXPECT_EQ(w.g().count<obj_file>(), 10);
    EXPECT_TRUE(list->list_handle.none());
}

// Picks de, whose files are stored beforehand, and then en. Both must become current and be saved
// to lang.ini, but the server is to hear of en alone.
TEST(Picker, ChoosingAReadyLanguageStoresItAndOnlyTheBuiltInOneIsAnnounced) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    put_pack(w, "de", dbt::digits("wav"));
    ASSERT_TRUE(w.open_picker());
    ASSERT_TRUE(w.tap_flag("de"));
    // The room change is not immediate, so a few frames run before the room is read.
    w.a.frames(3);
    EXPECT_EQ(w.a.room(), Room::room_main);
    EXPECT_EQ(w.a.app().current_mod, "de");
    EXPECT_EQ(w.lang_ini(), "de");

    ASSERT_TRUE(w.open_picker());
    // The list now asks with the chosen language.
    EXPECT_EQ(w.sent("get_list.php").back()["url"], w.srv.voice() + "get_list.php?ln=de&mode=1");
    ASSERT_TRUE(w.tap_flag("en"));
    w.a.frames(3);
    EXPECT_EQ(w.a.room(), Room::room_main);
    EXPECT_EQ(w.lang_ini(), "en");
    // The notice reaches the server some time after the tap, so its log is polled until the entry
    // turns up.
    ASSERT_TRUE(w.until([&] {
        for (auto& [path, raw] : w.server_log())
            if (path == "/num_ogg_loc/set_loc.php") return true;
        return false;
    }));
    // Collects the notices of the whole run, so one sent for the earlier choice of de would show
    // up here as well.
    Strings notices;
    for (auto& [path, raw] : w.server_log())
        if (path == "/num_ogg_loc/set_loc.php") notices.push_back(raw);
    EXPECT_EQ(notices, Strings{"loc=en"});
}

TEST(Picker, ALanguageNotReadyOpensTheLoadingScreenWithoutStoringIt) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.open_picker());
    ASSERT_TRUE(w.tap_flag("ru"));
    w.a.frames(3);
    EXPECT_EQ(w.a.room(), Room::room_loading);
    EXPECT_EQ(db::services(w.a.g()).packs.to_load, "ru");
    EXPECT_EQ(w.lang_ini(), "<none>");
    for (auto& [path, raw] : w.server_log()) EXPECT_NE(path, "/num_ogg_loc/set_loc.php");
}

TEST(Picker, StatusRowShowsHowMuchOfItsPackIsPresent) {
    PacksWorld w(dbt::offline());
    w.boot();
    // Two names give the row three states: neither file present, one of them, or both.
    w.put("files.list", R"(["0.wav","1.wav"])");
    w.go(Room::room_lang);
    auto* row = w.g().first<obj_local>();
    ASSERT_NE(row, nullptr);
    struct Case {
        Strings present;
        const char* text;
        Color colour;
    } cases[] = {
        {{}, "Не загружен", {255, 0, 0}},
        {{"0.wav"}, "Частично загружен", {0, 0, 255}},
        {{"0.wav", "1.wav"}, "Загружен", {0, 128, 0}},
    };
    // Set by hand, so the row can be tested without a list or a choice behind it.
    row->code = "de";
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Files pile up from case to case: the second case has 0.wav, and the third writes it
        // again and adds 1.wav.
        for (auto& n : c.present) w.put("de/" + n, dbt::wav_of(10));
        w.a.frames(1);
        // Without this flag a row that drew some other text would skip the colour checks and pass.
        bool seen = false;
        for (auto& call : w.a.w->gfx->calls)
            if (call.op == "text" && call.name == c.text) {
                seen = true;
                EXPECT_EQ(call.color.r, c.colour.r);
                EXPECT_EQ(call.color.g, c.colour.g);
                EXPECT_EQ(call.color.b, c.colour.b);
            }
        EXPECT_TRUE(seen);
    }
    // The built-in language is not a pack to download: it says so.
    row->code = "en";
    w.a.frames(1);
    bool built_in = false;
    for (auto& call : w.a.w->gfx->calls) built_in |= call.name == "Встроенный";
    EXPECT_TRUE(built_in);
    // A press makes its language current without saving it.
    event(*row, Handler::press);
    EXPECT_EQ(w.a.app().current_mod, "en");
    EXPECT_EQ(w.lang_ini(), "<none>");
}

TEST(Picker, NamesThatCouldLeaveTheStorageFolderAreRefusedAndReported) {
    dbt::TempDir d;
    const std::string answer =
        R"([[1,"E","en"],[2,"a","../up"],[3,"b","de\\x"],[4,"c",".hidden"],[5,"d","de"],)"
        R"([6,"e","ru\u0007"],[7,"g","C:de"],)"
        R"(["f","0.wav","../../evil.wav","sub/1.wav","..","ok\u0001.wav","c:1.wav","NUL.wav","1.wav"]])";
    PacksWorld w(dbt::serving({"--lang-list", dbt::text_file(d, "list.json", answer)}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.open_picker());
    EXPECT_EQ(w.flag_codes(), (Strings{"en", "de"}));
    EXPECT_EQ(stored_list(w, "files.list"), (Strings{"0.wav", "1.wav"}));
    for (const char* line :
         {R"(refused language code "../up")", R"(refused language code "de\\x")",
          R"(refused language code ".hidden")", R"(refused language code "ru\u0007")",
          R"(refused language code "C:de")", R"(refused pack file name "c:1.wav")",
          R"(refused pack file name "NUL.wav")",
          R"(refused pack file name "../../evil.wav")", R"(refused pack file name "sub/1.wav")",
          R"(refused pack file name "..")", R"(refused pack file name "ok\u0001.wav")"})
        EXPECT_TRUE(w.a.has_debug(line)) << line;

    // Downloading that pack asks for and writes only the plain names.
    ASSERT_TRUE(w.tap_flag("de"));
    ASSERT_TRUE(w.back_on_main());
    EXPECT_EQ(w.lang_ini(), "de");
    EXPECT_EQ(w.stored_under("de"), (Strings{"de/0.wav", "de/1.wav"}));
    // Looks at the whole storage folder and not just de, in case a name ended up elsewhere inside
    // it.
    for (auto& s : w.stored()) EXPECT_EQ(s.find(".."), std::string::npos) << s;
    for (auto& l : w.sent(w.srv.voice())) {
        std::string url = l.value("url", "");
        EXPECT_EQ(url.find(".."), std::string::npos) << url;
        EXPECT_EQ(url.find("evil"), std::string::npos) << url;
    }
    std::error_code ec;
    // Below the pack's folder, de/../../evil.wav would come out one level above the storage root,
    // which is the place checked here. That is outside what stored() lists.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(w.st().root()) / ".." / "evil.wav", ec));
}

// What one answer may name: codes up to 16 characters, file names up to 64, and at most
// 64 of each; the rest is refused like an unsafe name (a long one cut in its debug line).
TEST(Picker, ListsFromTheServerHaveLimits) {
    dbt::TempDir d;
    const std::string code16(16, 'q'), code17(17, 'r'), huge(1000000, 'z');
    // The extension counts towards the limit: 60 + 4 = 64 characters is the longest name accepted,
    // and 61 + 4 = 65 is one too many.
    const std::string name64 = std::string(60, 'n') + ".wav", name65 = std::string(61, 'm') + ".wav";
    json list = json::array();
    list.push_back({1, "E", "en"});
    list.push_back({2, "sixteen", code16});
    list.push_back({3, "seventeen", code17});
    list.push_back({4, "huge", huge});
    // With en and the 16-character code before them, these hundred overrun the limit of 64 codes.
    for (int i = 0; i < 100; ++i) list.push_back({10 + i, "x", "l" + std::to_string(i)});
    json files = json::array({"f", name64, name65});
    for (int i = 0; i < 100; ++i) files.push_back(std::to_string(i) + ".wav");
    list.push_back(files);
    PacksWorld w(dbt::serving({"--lang-list", dbt::text_file(d, "list.json", list.dump())}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.open_picker());
    auto codes = stored_list(w, "langs.list");
    ASSERT_EQ(codes.size(), 64u);
    EXPECT_EQ(codes[0], "en");
    EXPECT_EQ(codes[1], code16);
    EXPECT_EQ(codes[2], "l0");
    // en and code16 take the first two places, leaving 62 for l0 to l61. The 17-character and the
    // huge code take up no place, or the numbering would end earlier.
    EXPECT_EQ(codes[63], "l61");
    EXPECT_EQ(w.flags().size(), 64u);
    auto names = stored_list(w, "files.list");
    ASSERT_EQ(names.size(), 64u);
    EXPECT_EQ(names[0], name64);
    // name65 is dropped without using a place, so 0.wav comes straight after name64.
    EXPECT_EQ(names[1], "0.wav");
    // One file object per accepted name, so the limit also bounds what a download asks for.
    EXPECT_EQ(w.g().count<obj_file>(), 64);
    EXPECT_TRUE(w.a.has_debug("refused language code \"" + code17 + "\""));
    EXPECT_TRUE(w.a.has_debug("refused pack file name \"" + name65 + "\""));
    bool cut = false;
    for (auto& t : w.a.debug_texts())
        if (t.rfind("refused language code \"zzz", 0) == 0) {
            cut = true;
            // The fixed words and the two quotes take 24 characters, so 32 leaves a little room
            // beyond the shortened code itself.
            EXPECT_LE(t.size(), kDebugMax + 32);
        }
    EXPECT_TRUE(cut);
}

// A stored file list that does not decode or names no usable file reads as missing, and
// so does a server's file entry without a usable name: no language counts as ready then.
TEST(Picker, ADamagedFileListMakesNoLanguageReady) {
    // An empty set of required files would make any pack look complete, so a list without usable
    // names has to count as no list. The five texts cover one that is not JSON, an empty array,
    // unsafe names alone, numbers, and an object.
    for (std::string files : {"garbage", "[]", R"(["../x",".."])", "[1,2]", "{\"a\":1}"}) {
        SCOPED_TRACE(files);
        PacksWorld w(dbt::offline());
        w.boot();
        w.put("langs.list", R"(["en","de"])");
        w.put("files.list", files);
        // de does have a file, so it is the damaged list and not an empty folder that keeps it out
        // of the grid.
        w.put("de/0.wav", dbt::wav_of(100));
        w.go(Room::room_lang);
        EXPECT_EQ(w.flag_codes(), Strings{"en"});
    }
    dbt::TempDir d;
    PacksWorld w(dbt::serving({"--lang-list", dbt::text_file(d, "list.json",
                                                              R"([[1,"E","en"],[5,"D","de"],["f","../a",".."]])")}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    w.put("de/0.wav", dbt::wav_of(100));
    ASSERT_TRUE(w.open_picker());
    // Online the flag is shown whether or not its pack is ready, so here ready tells the result
    // and not the flag's absence.
    ASSERT_NE(w.flag("de"), nullptr);
    EXPECT_EQ(w.flag("de")->ready, 0);
    ASSERT_TRUE(w.tap_flag("de"));  // not ready: the loading screen, not a silent pack
    w.a.frames(3);
    EXPECT_NE(w.lang_ini(), "de");
}

// Every pack shares one file set: two packs downloaded one after the other are both
// ready, online and offline.
TEST(Picker, TwoDownloadedPacksAreBothReady) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    // The second round starts with de as the current language, so kr is fetched from a picker
    // opened under a downloaded pack.
    for (const char* code : {"de", "kr"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(w.open_picker());
        ASSERT_TRUE(w.tap_flag(code));
        // Seeing the loading screen first proves that the pack was really downloaded; a language
        // taken as ready would go to the main screen without it.
        ASSERT_TRUE(w.until([&] { return w.a.room() == Room::room_loading; }));
        ASSERT_TRUE(w.back_on_main());
        EXPECT_EQ(w.lang_ini(), code);
    }
    ASSERT_TRUE(w.open_picker());
    EXPECT_EQ(w.flag("de")->ready, 1);
    EXPECT_EQ(w.flag("kr")->ready, 1);
    // The counter-check: fr was not downloaded, so ready is not simply set for every flag.
    EXPECT_EQ(w.flag("fr")->ready, 0);
    // Leaving and entering again rebuilds the grid, this time with the network off but with the
    // same stored files. The three languages appear in the order of the stored list, not in the
    // order of download.
    w.go(Room::room_main);
    w.a.w->sys->set_network(false);
    w.go(Room::room_lang);
    EXPECT_EQ(w.flag_codes(), (Strings{"en", "de", "kr"}));
}
