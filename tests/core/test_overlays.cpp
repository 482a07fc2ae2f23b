// The three overlays (house ad, rating dialog, parental gate) over every screen with
// requests in flight: an answer that comes while one holds the screen is not lost.
#include "app/services.h"
#include "ads/ads_fixture.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/obj_file.h"
#include "parents/obj_checker.h"
#include "parents/obj_panel.h"
#include "parents/obj_pk.h"
#include "parents/rateus.h"
#include "platform/wav.h"

using namespace db;
using dbt::App;

namespace {

using Strings = std::vector<std::string>;

std::string pack_wav() { return wav_bytes(std::vector<int16_t>(2205, 1000), 22050); }

// Both servers answer from a table; what a case holds back stays in flight until let go.
struct World {
    dbt::TempDir dir;
    ScriptedHttp* http = nullptr;
    std::unique_ptr<App> a;

    // adsrv: the ads server's start-up answer; held: what stays in flight from the start.
    explicit World(const std::string& adsrv = "noads", const Strings& held = {}) {
        std::ofstream(dir.file("ads.txt")) << R"({"ver":"3","lnk":"market://details?id=x&referrer=y"})";
        std::ofstream(dir.file("ad.png"), std::ios::binary) << dbt::kTinyPng;
        SimConfig cfg = dbt::default_variant();  // the variant with house ads
        cfg.storage = dir.path();
        cfg.opt.network = true;
        cfg.opt.lang = "ru";  // the messages as the log writes them
        cfg.voice_server = "http://voice.test/num_ogg_loc/";
        cfg.ads_server = "http://ads.test/";
        cfg.http_factory = [this, adsrv, held](Storage& st) {
            auto h = std::make_unique<ScriptedHttp>(st);
            for (auto& m : held) h->hold(m);
            h->answer("get_list.php", R"([[1,"English","en"],[5,"Deutsch","de"],["f","0.wav","1.wav","2.wav"]])");
            h->answer("num_ogg_loc/de/1.wav", "<html>Not Found</html>", 404);
            h->answer("num_ogg_loc/de/", pack_wav());
            h->answer("adsrv.php", adsrv);
            h->answer("ads_dat.php", R"({"ver":"3","lnk":"market://details?id=x&referrer=y","fil":"house.png"})");
            h->answer("house.png", dbt::kTinyPng);
            h->answer("reg", "ok");
            http = h.get();
            return h;
        };
        a = std::make_unique<App>(cfg);
        a->boot();
        a->frames(2);
    }
    Game& g() { return a->g(); }
    void go(Room r) {
        g().goto_room(r);
        a->frames(1);
    }
    obj_ads_push* ad() { return g().find_any<obj_ads_push>(); }
    // The house ad comes up (as a push message within its time would bring it).
    void ad_up() {
        ad()->action(obj_ads_push::a_offer_ad);
        a->frames(3);
        ASSERT_EQ(ad()->house.go, 1);
    }
    // Waits out the slide-in, then a press outside the picture closes it.
    void ad_closed() {
        a->frames(R + 1);
        a->tap(20, 20);
        ASSERT_EQ(ad()->house.go, 0);
    }
    Strings dialogs() {
        Strings out;
        for (auto& l : a->events("dialog")) out.push_back(l.value("text", ""));
        return out;
    }
    std::string lang_ini() {
        Ini ini(g(), "lang.ini");
        return ini.read_text("main", "lang", "<none>");
    }
    bool requested(const std::string& part) {
        for (auto& u : http->requested)
            if (u.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

// The house ad over the picker while its list is asked for: once the ad is closed the
// grid is built from the answer that came under it.
TEST(Overlays, HouseAdOverThePickerWithTheListInFlight) {
    World w;
    w.http->hold("get_list.php");
    w.go(Room::room_lang);
    ASSERT_TRUE(w.requested("get_list.php"));
    w.ad_up();
    w.http->release("get_list.php");
    w.a->frames(5);
    EXPECT_EQ(w.g().count<obj_english>(), 0);  // everything under the ad stands still
    w.ad_closed();
    w.a->frames(1);
    EXPECT_EQ(w.g().count<obj_english>(), 2);
    EXPECT_TRUE(w.g().first<obj_btn_get_list>()->list_handle.none());
}

// The house ad over the loading screen, once while its list is asked for and once while
// its files come (one of them a 404): in both the pack ends as it would without the ad.
TEST(Overlays, HouseAdOverTheLoadingScreen) {
    for (const char* held : {"get_list.php", "num_ogg_loc/de/"}) {
        SCOPED_TRACE(held);
        World w;
        db::services(w.a->g()).packs.to_load = "de";
        w.http->hold(held);
        w.go(Room::room_loading);
        if (std::string(held) != "get_list.php") {
            w.a->frames(1);
            ASSERT_EQ(w.g().count<obj_file>(), 3);
        }
        w.ad_up();
        w.http->release(held);
        w.a->frames(5);
        EXPECT_EQ(w.a->room(), Room::room_loading);
        w.ad_closed();
        w.a->frames(5);
        EXPECT_EQ(w.a->room(), Room::room_main);
        EXPECT_EQ(w.dialogs(), Strings{"Во время загрузки произошла ошибка.#Ошибка http: 404 немецкий 1.wav"});
        EXPECT_EQ(w.lang_ini(), "<none>");
        EXPECT_EQ(w.a->app().current_mod, "en");
        EXPECT_EQ(db::services(w.a->g()).packs.dl_all, 0);
        EXPECT_FALSE(w.g().p.storage->exists("de/1.wav"));
    }
}

// The rating dialog over the main screen while the ads start-up answer is due: the
// controller keeps it under the dialog, and takes it in once a screen change gives the
// screen back (every other way out of the dialog ends the app).
TEST(Overlays, RatingDialogOverTheMainScreenWithTheAdsAnswerDue) {
    World w("http://ads.test/ads1", {"adsrv.php"});
    write_file(w.g(), "rate.dat", 1);
    w.a->back().frames(1).back().frames(1);
    ASSERT_NE(w.g().first<rateusWindow>(), nullptr);
    EXPECT_FALSE(w.ad()->active);
    w.http->release("adsrv.php");
    w.a->frames(5);
    EXPECT_FALSE(w.requested("ads_dat.php"));
    w.g().goto_room(Room::room_list);
    w.a->frames(2);
    EXPECT_TRUE(w.ad()->active);
    EXPECT_TRUE(w.requested("ads1/ads_dat.php"));
    EXPECT_TRUE(w.ad()->house.adget.none());
}

// The gate switches the screen's touches off but suspends nothing: the ads exchange goes
// on under it.
TEST(Overlays, GateOverTheMainScreenLetsTheAdsExchangeGoOn) {
    World w("http://ads.test/ads1", {"adsrv.php"});
    w.a->frames(140);  // the drawer's start-up show is over
    w.a->tap(35, 600).frames(12);
    auto* pk = w.g().first<obj_pk>();
    ASSERT_NE(pk, nullptr);
    w.a->tap(pk->x, pk->y);
    ASSERT_NE(w.g().first<obj_checker>(), nullptr);
    w.http->release("adsrv.php");
    w.a->frames(5);
    EXPECT_NE(w.g().first<obj_checker>(), nullptr);
    EXPECT_TRUE(w.requested("ads1/ads_dat.php"));
}
