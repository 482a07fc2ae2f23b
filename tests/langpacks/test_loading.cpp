// Downloading a pack on the loading screen, against the local voice-pack server and its
// faults: the bar, saving the language, and every way a download can fail.
#include "app/services.h"
#include "langpacks/audio_files.h"
#include "ads/obj_ads_push.h"
#include "platform/http_curl.h"
#include "langpacks/packs_support.h"
#include "phone/obj_btn.h"
#include "platform/sim/scripted_http.h"

using namespace db;
using dbt::PacksOptions;
using dbt::PacksWorld;

namespace {

using Strings = std::vector<std::string>;

Strings under(const std::string& code, const Strings& names) {
    Strings out;
    for (auto& n : names) out.push_back(code + "/" + n);
    std::sort(out.begin(), out.end());
    return out;
}

// From the main screen straight into the loading screen for this code, as a press on a
// flag that is not ready leaves it.
void start_loading(PacksWorld& w, const std::string& code) {
    db::services(w.a.g()).packs.to_load = code;
    w.go(Room::room_loading);
}

}  // namespace

TEST(Loading, AMissingPackDownloadsAtOnceWithTheBarMovingAndIsStored) {
    struct Case {
        const char* code;
        const char* ext;  // the server's one format for every pack
    } cases[] = {{"de", "wav"}, {"kr", "ogg"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        PacksWorld w(dbt::serving({"--pack-format", c.ext}));
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        ASSERT_TRUE(w.open_picker());
        ASSERT_TRUE(w.tap_flag(c.code));
        ASSERT_TRUE(w.until([&] { return w.a.room() == Room::room_loading; }));
        EXPECT_EQ(w.sent("get_list.php").back()["url"],
                  w.srv.voice() + "get_list.php?ln=" + c.code + "&mode=2");
        std::vector<float> widths;
        ASSERT_TRUE(w.until([&] {
            float bw = w.bar_width();
            if (bw >= 0 && (widths.empty() || widths.back() != bw)) widths.push_back(bw);
            return w.a.room() == Room::room_main;
        }));
        // Every file was asked for in one frame, before any had arrived.
        auto files = w.sent(std::string("num_ogg_loc/") + c.code + "/");
        ASSERT_EQ(files.size(), 10u);
        for (auto& f : files) EXPECT_EQ(f["f"], files.front()["f"]);
        EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
        ASSERT_GE(widths.size(), 2u);
        EXPECT_LT(widths.front(), 473);
        EXPECT_FLOAT_EQ(widths.back(), 473);
        EXPECT_EQ(w.lang_ini(), c.code);
        EXPECT_EQ(w.a.app().current_mod, c.code);
        // Whole files, nothing else left behind.
        auto want = under(c.code, dbt::digits(c.ext));
        EXPECT_EQ(w.stored_under(c.code), want);
        for (auto& name : dbt::digits(c.ext))
            EXPECT_EQ(w.st().size(std::string(c.code) + "/" + name),
                      static_cast<long long>(std::filesystem::file_size(
                          dbtest::server_data + "/voice/" + c.code + "/" + name)));
        EXPECT_TRUE(w.dialogs().empty());
        // Key 5 of the keypad, in the spoken-digits mode, speaks the pack's file.
        EXPECT_EQ(dbt::files_spoken(w.a, 5), Strings{std::string(c.code) + "/5." + c.ext});
    }
}

TEST(Loading, EveryFilePresentDownloadsNothingAndSavesAtTheFirstDraw) {
    PacksWorld w;
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    for (auto& n : dbt::digits("wav")) w.put("pt/" + n, dbt::wav_of(100));
    start_loading(w, "pt");
    ASSERT_TRUE(w.back_on_main());
    EXPECT_TRUE(w.sent("num_ogg_loc/pt/").empty());
    EXPECT_EQ(w.lang_ini(), "pt");
}

TEST(Loading, WithoutNetworkGoesStraightBack) {
    PacksWorld w(dbt::offline());
    w.boot();
    w.put("lang.ini", "[main]\nlang=\"fr\"\n");
    start_loading(w, "de");
    w.a.frames(1);
    EXPECT_EQ(w.a.room(), Room::room_main);
    EXPECT_TRUE(w.sent("get_list.php").empty());
    EXPECT_EQ(w.lang_ini(), "fr");
    EXPECT_EQ(w.a.app().current_mod, "fr");  // read again from lang.ini
}

// Each failure ends with the message of the last one, the previous language back, and
// no file under a failed name (nor any temporary) in storage.
TEST(Loading, FailuresLeaveNoFileReportTheLastAndReturnToThePreviousLanguage) {
    struct Case {
        const char* what;
        Strings server_args;
        const char* failing;  // the one file that fails, "" = all of them
        std::string last_err_prefix;
    };
    // A download that is not a whole pack file with a success code is a failed request,
    // told with the message of the check a saved file would have failed.
    const Case cases[] = {
        {"404 with a body", {"--fault", "404:/de/"}, "", "Ошибка http: 404 немецкий "},
        {"a body shorter than announced", {"--fault", "short:/de/3.wav"}, "3.wav",
         "Разрыв соединения немецкий 3.wav"},
        {"a cut connection", {"--fault", "cut:/de/"}, "", "Разрыв соединения немецкий "},
        {"a stall that ends in a server error",
         {"--fault", "stall:/de/7.wav", "--stall-secs", "1"}, "7.wav", "Ошибка http: 503 немецкий 7.wav"},
        {"an HTML page with 200", {"--fault", "html200:/de/2.wav"}, "2.wav",
         "Разрыв соединения немецкий 2.wav"},
        {"a body cut short without a length", {"--fault", "nolen:/de/2.wav"}, "2.wav",
         "Разрыв соединения немецкий 2.wav"},
        {"an empty 200", {"--fault", "empty:/de/4.wav"}, "4.wav", "Разрыв соединения немецкий 4.wav"},
        {"a redirect", {"--fault", "redirect:/de/5.wav"}, "5.wav", "Ошибка http: 302 немецкий 5.wav"},
        {"a server error page", {"--fault", "500:/de/6.wav"}, "6.wav", "Ошибка http: 500 немецкий 6.wav"},
        {"a gigabyte", {"--fault", "huge-nolen:/de/8.wav"}, "8.wav", "Разрыв соединения немецкий 8.wav"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        PacksWorld w(dbt::serving(c.server_args));
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        for (auto& n : dbt::digits("wav")) w.put("fr/" + n, dbt::wav_of(100));
        w.put("lang.ini", "[main]\nlang=\"fr\"\n");
        w.go(Room::room_main);
        ASSERT_EQ(w.a.app().current_mod, "fr");
        start_loading(w, "de");
        float last_bar = -1;
        ASSERT_TRUE(w.until([&] {
            if (w.bar_width() >= 0) last_bar = w.bar_width();
            return w.a.room() == Room::room_main;
        }));
        ASSERT_EQ(w.dialogs().size(), 1u);
        const std::string head = "Во время загрузки произошла ошибка.#";
        EXPECT_EQ(w.dialogs()[0].rfind(head + c.last_err_prefix, 0), 0u) << w.dialogs()[0];
        EXPECT_EQ(w.a.app().current_mod, "fr");
        EXPECT_EQ(w.lang_ini(), "fr");
        EXPECT_EQ(db::services(w.a.g()).packs.error, 0);
        EXPECT_EQ(db::services(w.a.g()).packs.dl_all, 0);
        Strings want;
        if (*c.failing) {
            for (auto& n : dbt::digits("wav"))
                if (n != c.failing) want.push_back("de/" + n);
            EXPECT_FLOAT_EQ(last_bar, 473.0f * 9 / 10);
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(w.stored_under("de"), want);
    }
}

namespace {
db::CurlHttp& client(PacksWorld& w) { return dynamic_cast<db::CurlHttp&>(*w.a.w->http->inner()); }
}  // namespace

// The back key cancels the downloads in flight: nothing of them is left, in storage or
// in the client.
TEST(Loading, BackKeyCancelsTheDownloadsInFlight) {
    PacksWorld w(dbt::serving({"--fault", "stall:/de/", "--stall-secs", "30"}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.ads_settled());
    start_loading(w, "de");
    ASSERT_TRUE(w.until([&] { return w.sent("num_ogg_loc/de/").size() == 10; }));
    ASSERT_TRUE(w.until([&] { return w.stored_under("de").size() == 10; }));  // the temporaries
    EXPECT_EQ(db::services(w.a.g()).packs.dl_all, 1);
    w.a.back();
    w.a.frames(2);
    EXPECT_EQ(w.a.room(), Room::room_main);
    EXPECT_EQ(w.dialogs(), Strings{"Во время загрузки произошла ошибка.#back"});
    EXPECT_EQ(w.a.app().current_mod, "en");
    EXPECT_EQ(w.lang_ini(), "<none>");
    EXPECT_EQ(w.a.events("http_cancel").size(), 10u);
    EXPECT_EQ(client(w).in_flight(), 0);
    EXPECT_TRUE(w.stored_under("de").empty());
    w.a.frames(30);
    EXPECT_TRUE(w.answered("num_ogg_loc/de/").empty());
}

// A request abandoned with the back key whose answer comes late (a server error here) must
// not cost the pack a file that a later download of the same language brought whole.
TEST(Loading, ALateAnswerOfAnAbandonedDownloadLeavesTheGoodFile) {
    PacksWorld w(dbt::serving({"--fault", "stall:/de/3.wav:1", "--stall-secs", "2"}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    start_loading(w, "de");
    ASSERT_TRUE(w.until([&] { return w.sent("num_ogg_loc/de/").size() == 10; }));
    w.a.frames(3);
    w.a.back();
    ASSERT_TRUE(w.back_on_main());
    start_loading(w, "de");  // German again: the stalled one is not asked twice
    ASSERT_TRUE(w.back_on_main());
    EXPECT_EQ(w.lang_ini(), "de");
    ASSERT_TRUE(w.until([&] { return w.stall_ended("/num_ogg_loc/de/3.wav"); }, 120));
    w.a.frames(2);
    EXPECT_EQ(w.stored_under("de"), under("de", dbt::digits("wav")));
    EXPECT_EQ(dbtest::file_bytes(w.st().path("de/3.wav")),
              dbtest::file_bytes(dbtest::server_data + "/voice/de/3.wav"));
}

// Thirty tries against a server that drips a byte every 0.9 s: every abandoned transfer
// is cancelled, so none lives on, holds a descriptor or leaves a temporary.
TEST(Loading, AbandonedTriesLeaveNoLiveTransfer) {
    PacksWorld w(dbt::serving({"--fault", "drip:/de/"}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.ads_settled());
    auto fds = [] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.exists() ? 1 : 0;
        return n;
    };
    const int fds_before = fds();
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        size_t asked = w.sent("num_ogg_loc/de/").size();
        start_loading(w, "de");
        ASSERT_TRUE(w.until([&] { return w.sent("num_ogg_loc/de/").size() == asked + 10; }));
        w.a.frames(2);
        w.a.back();
        ASSERT_TRUE(w.back_on_main());
    }
    EXPECT_EQ(client(w).in_flight(), 0);
    EXPECT_TRUE(w.stored_under("de").empty());
    // A few kept connections at most, not one for each of the 300 transfers.
    EXPECT_LE(fds(), fds_before + 8);
}

// The house ad brought up over the loading screen while the files come: their answers
// wait under it, and once it is closed the bulk ends as it would have without it.
TEST(Loading, AHouseAdOverTheDownloadsCostsThemNothing) {
    PacksOptions o = dbt::serving(
        {"--fault", "404:/de/3.wav", "--fault", "delay:/de/", "--stall-secs", "1"});
    o.kids_store = 0;  // a variant with house ads
    PacksWorld w(o);
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.ads_settled());  // ads.txt and ad.png are stored
    start_loading(w, "de");
    ASSERT_TRUE(w.until([&] { return w.sent("num_ogg_loc/de/").size() == 10; }));
    auto* ad = w.g().find_any<obj_ads_push>();
    // An ad is offered only in a start's first 15 s, which a loaded machine may have spent
    // waiting for the servers by now.
    ad->house.st = 0;
    ad->action(obj_ads_push::a_offer_ad);
    w.a.frames(3);
    ASSERT_EQ(ad->house.go, 1);
    ASSERT_TRUE(w.until([&] { return w.answered("num_ogg_loc/de/").size() >= 10; }));
    w.a.frames(R);
    EXPECT_EQ(w.a.room(), Room::room_loading);
    w.a.tap(20, 20);  // closes the ad
    ASSERT_TRUE(w.back_on_main());
    EXPECT_EQ(w.dialogs(), Strings{"Во время загрузки произошла ошибка.#Ошибка http: 404 немецкий 3.wav"});
    EXPECT_EQ(w.lang_ini(), "<none>");
    EXPECT_EQ(db::services(w.a.g()).packs.dl_all, 0);
    Strings want;
    for (auto& n : dbt::digits("wav"))
        if (n != "3.wav") want.push_back("de/" + n);
    EXPECT_EQ(w.stored_under("de"), want);
}

TEST(Loading, AFailedListShowsTheReadyLanguagesOnTheLoadingScreen) {
    PacksWorld w(dbt::serving({"--fault", "404:get_list"}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    w.put("langs.list", R"(["en","fr","de"])");
    w.put("files.list", R"(["0.wav"])");
    w.put("fr/0.wav", dbt::wav_of(10));
    start_loading(w, "de");
    ASSERT_TRUE(w.until([&] { return !w.answered("get_list.php").empty(); }));
    w.a.frames(1);
    EXPECT_EQ(w.a.room(), Room::room_loading);
    EXPECT_EQ(w.dialogs(), Strings{});  // the words and the way to try again are on the screen
    EXPECT_EQ(w.g().first<obj_btn_get_list>()->notice, obj_btn_get_list::n_no_answer);
    EXPECT_EQ(w.flag_codes(), (Strings{"en", "fr"}));
    // A press on one of them acts as in the picker.
    ASSERT_TRUE(w.tap_flag("fr"));
    w.a.frames(3);
    EXPECT_EQ(w.a.room(), Room::room_main);
    EXPECT_EQ(w.lang_ini(), "fr");
}

// A file element pressed on its own: it plays its file, or downloads it and reports a
// failure at once.
TEST(Loading, SingleFileDownloadsReportAtOnce) {
    PacksWorld w(dbt::serving({"--fault", "404:/de/0.wav"}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    ASSERT_TRUE(w.open_picker());  // the list made file elements for 0.wav ... 9.wav
    w.a.app().current_mod = "de";
    auto file = [&](const std::string& n) {
        obj_file* out = nullptr;
        w.g().each<obj_file>([&](obj_file& f) { if (f.name == n) out = &f; });
        return out;
    };
    ASSERT_NE(file("0.wav"), nullptr);
    event(*file("0.wav"), Handler::press);
    event(*file("1.wav"), Handler::press);
    EXPECT_EQ(db::services(w.a.g()).packs.dl_all, 0);
    ASSERT_TRUE(w.until([&] { return dl_finished(w.g()) == 1; }));
    EXPECT_EQ(w.dialogs(), Strings{"Ошибка http: 404"});
    EXPECT_EQ(w.stored_under("de"), Strings{"de/1.wav"});
    EXPECT_EQ(get_mod_loaded_cnt(w.g(), "de"), 1);
    size_t m = w.a.mark();
    event(*file("1.wav"), Handler::press);
    auto snd = w.a.events_since(m, "sound");
    ASSERT_EQ(snd.size(), 1u);
    EXPECT_EQ(snd[0]["file"], "de/1.wav");
    EXPECT_TRUE(w.sent("num_ogg_loc/de/1.wav").size() == 1);
}

// A file that arrives empty is no pack file: the download fails as a broken connection.
TEST(Loading, AnEmptyFileIsRefusedAsABrokenConnection) {
    dbt::TempDir data;
    std::filesystem::create_directories(data.file("voice/de"));
    std::ofstream(data.file("voice/de/0.wav"), std::ios::binary);
    std::ofstream(data.file("voice/de/1.wav"), std::ios::binary) << dbt::wav_of(100);
    PacksWorld w(dbt::serving({"--data", data.path()}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    start_loading(w, "de");
    ASSERT_TRUE(w.back_on_main());
    EXPECT_EQ(w.dialogs(), Strings{"Во время загрузки произошла ошибка.#Разрыв соединения немецкий 0.wav"});
    EXPECT_EQ(w.stored_under("de"), Strings{"de/1.wav"});
    EXPECT_EQ(w.a.app().current_mod, "en");
    EXPECT_EQ(w.lang_ini(), "<none>");
}

// A pack whose list names no file leaves nothing to wait for: the screen returns to the
// previous language instead of standing empty with no way off.
TEST(Loading, APackWithoutFilesReturnsToThePreviousLanguage) {
    dbt::TempDir d;
    PacksWorld w(dbt::serving(
        {"--lang-list", dbt::text_file(d, "list.json", R"([[1,"E","en"],[5,"D","de"],["f"]])")}));
    ASSERT_TRUE(w.srv.ok());
    w.boot();
    start_loading(w, "de");
    ASSERT_TRUE(w.until([&] { return w.a.room() == Room::room_main; }, 10));
    EXPECT_EQ(w.a.app().current_mod, "en");
    EXPECT_EQ(w.lang_ini(), "<none>");
    EXPECT_TRUE(w.dialogs().empty());
}

// An answer to the loading screen's list request that is not a list leaves nothing to
// wait for: back to the main screen with the previous language, saying so.
TEST(Loading, AListAnswerThatIsNoListReturnsWithTheFailureMessage) {
    dbt::TempDir d;
    const std::vector<Strings> servers = {
        {"--fault", "html200:get_list"},
        {"--lang-list", dbt::text_file(d, "object.json", R"({"f":["0.wav"],"de":[5,"D","de"]})")},
        {"--lang-list", dbt::text_file(d, "broken.json", R"([[1,"E","en"],["f","0.w)")},
    };
    for (auto& args : servers) {
        SCOPED_TRACE(args.back());
        PacksWorld w(dbt::serving(args));
        ASSERT_TRUE(w.srv.ok());
        w.boot();
        w.put("lang.ini", "[main]\nlang=\"fr\"\n");
        w.go(Room::room_main);
        start_loading(w, "de");
        ASSERT_TRUE(w.until([&] { return w.a.room() == Room::room_main; }, 10));
        EXPECT_EQ(w.dialogs(), Strings{"Во время загрузки произошла ошибка.#not a list de"});
        EXPECT_EQ(w.a.app().current_mod, "fr");
        EXPECT_EQ(w.lang_ini(), "fr");
        EXPECT_TRUE(w.sent("num_ogg_loc/de/").empty());
    }
}

// A file element given an answer no client delivers any more (an empty body with a 404,
// saved): both checks fail; the bulk keeps the HTTP text as the last error, a single file
// shows both, the size one first.
TEST(Loading, SizeAndHttpChecksBothFailingOrderTheirTexts) {
    for (bool bulk : {true, false}) {
        SCOPED_TRACE(bulk ? "bulk" : "single");
        db::SimConfig cfg;
        cfg.real_http = false;
        cfg.opt.lang = "ru";  // the messages as the log writes them
        dbt::App a(cfg);
        a.boot();
        a.frames(1);
        a.app().current_mod = "de";
        db::services(a.g()).packs.dl_all = bulk ? 1 : 0;
        auto* f = a.g().create<obj_file>(-2280, 120);
        f->name = "0.wav";
        f->start_download("de");
        a.w->storage->write("de/0.wav", "");
        size_t m = a.mark();
        f->on_http(HttpEvent{f->file_get.handle(), 0, "de/0.wav", "http://x/de/0.wav", 404, -1});
        Strings shown;
        for (auto& l : a.events_since(m, "dialog")) shown.push_back(l.value("text", ""));
        if (bulk) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(db::services(a.g()).packs.last_err, "Ошибка http: 404 немецкий 0.wav");
            EXPECT_EQ(db::services(a.g()).packs.error, 1);
        } else {
            EXPECT_EQ(shown, (Strings{"Разрыв соединения", "Ошибка http: 404"}));
        }
        EXPECT_FALSE(a.w->storage->exists("de/0.wav"));
        EXPECT_TRUE(f->file_get.none());
    }
}
