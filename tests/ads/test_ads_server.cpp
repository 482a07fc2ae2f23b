// The ads controller against the real local server and the real HTTP client.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "../net/server_fixture.h"
#include "ads/obj_ads_push.h"
#include "core/util.h"
#include "platform/url.h"
#include "support/fixture.h"

using dbt::App;
using json = nlohmann::json;

namespace {

// One app start on a temporary folder, with the server's request log beside the app's storage.
// Tests declare it before the server and the app, so it is destroyed after both.
struct Start {
    dbt::TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::string log = dir.file("requests.log");

    std::unique_ptr<App> boot(const dbtest::ServerProcess& srv) {
        db::SimConfig cfg;
        cfg.storage = dir.file("store");
        cfg.ads_server = srv.root();
        cfg.voice_server = srv.voice();
        cfg.opt.network = true;
        auto a = std::make_unique<App>(cfg);
        a->boot();
        return a;
    }
    // Reads the whole log anew, one JSON object per line. A log that does not exist yet gives an
    // empty list, which lets tests poll from the first frame.
    std::vector<json> requests() const {
        std::vector<json> out;
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
        return out;
    }
    const json* request(const std::string& path) const {
        // Keeps the parsed requests alive behind the returned pointer. The next call replaces
        // them, so a result must be used up before another path is asked for.
        static std::vector<json> keep;
        keep = requests();
        for (auto& r : keep)
            if (r["path"] == path) return &r;
        return nullptr;
    }
};

// Binary, so that pictures compare byte for byte. A missing file reads as empty.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

TEST(AdsAgainstServer, FolderAnswerFetchesListAndPictureAndRegistersPush) {
    Start s;
    dbtest::ServerProcess srv({"--log", s.log});
    ASSERT_TRUE(srv.ok());
    auto a = s.boot(srv);
    db::Game& g = a->g();
    // A token with "+", "/", "=", a space and a non-ASCII letter: characters that are changed or
    // misread in a query unless they are encoded.
    a->w->push->add(db::PushReport{"register", 1, "", "tok+1/= é", ""});
    // The picture, the list and the registration are waited for together, since each arrives in
    // its own time over real HTTP.
    ASSERT_TRUE(a->frames_until([&] {
        return db::file_exists(g, "ad.png") && db::file_exists(g, "ads.txt") &&
               s.request("/gcm/reg.php") != nullptr;
    }));
    EXPECT_EQ(bytes_of(s.dir.file("store/ad.png")),
              bytes_of(dbtest::server_data + "/ads/house.png"));
    auto list = json::parse(db::read_file(g, "ads.txt"));
    EXPECT_EQ(list["ver"], "3");
    EXPECT_EQ(db::read_file(g, "adsver.dat"), "3");

    const json* adsrv = s.request("/gcm/adsrv.php");
    ASSERT_NE(adsrv, nullptr);
    EXPECT_FALSE((*adsrv)["query"]["game"].get<std::string>().empty());
    const json* dat = s.request("/ads1/ads_dat.php");
    ASSERT_NE(dat, nullptr);
    EXPECT_TRUE((*dat)["query"].contains("loc"));
    // The token and the time zone travel percent-encoded and arrive whole.
    const json* reg = s.request("/gcm/reg.php");
    ASSERT_NE(reg, nullptr);
    // The query holds decoded values and raw holds the text as sent. A bare "+" would commonly be
    // decoded as a space.
    EXPECT_EQ((*reg)["query"]["id"], "tok+1/= é");
    std::string raw = (*reg)["raw"];
    EXPECT_EQ(raw.find("Europe/Berlin"), std::string::npos) << raw;
    // Encodes each decoded value again and looks for it in the raw text; the token's "+1/=" must
    // appear there as "%2B1%2F%3D".
    for (auto& [k, v] : (*reg)["query"].items())
        EXPECT_EQ(raw.find(k + "=" + db::url_encode(v.get<std::string>())) != std::string::npos,
                  true)
            << k << " in " << raw;
}

TEST(AdsAgainstServer, PlanModeStoresThePlanAndEverySlotsPicture) {
    Start s;
    dbtest::ServerProcess srv({"--adsrv", "plan", "--log", s.log});
    ASSERT_TRUE(srv.ok());
    auto a = s.boot(srv);
    db::Game& g = a->g();
    // Slots 0 and 2 are the ones with a picture to wait for.
    ASSERT_TRUE(a->frames_until([&] {
        return db::file_exists(g, "pfile0.png") && db::file_exists(g, "pfile2.png");
    }));
    // In plan mode adsver.dat holds the plan's code, the same "p1" that get_plan.php is asked for
    // below.
    EXPECT_EQ(db::read_file(g, "adsver.dat"), "p1");
    auto plan = json::parse(db::read_file(g, "plan.dat"));
    EXPECT_EQ(plan["length"], 3);
    EXPECT_FALSE(db::file_exists(g, "pfile1.png"));  // slot 1 has no ads
    const json* gp = s.request("/gcm/get_plan.php");
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ((*gp)["query"]["code"], "p1");
}

// Every way the server can fail leaves no ad behind and the app running.
TEST(AdsAgainstServer, ServerFaultsLeaveNoAd) {
    for (std::string fault : {"404", "html200", "cut", "short"}) {
        SCOPED_TRACE(fault);
        Start s;
        dbtest::ServerProcess srv({"--fault", fault + ":ads", "--log", s.log});
        ASSERT_TRUE(srv.ok());
        auto a = s.boot(srv);
        db::Game& g = a->g();
        // Until the exchange has ended, however far the fault let it go.
        ASSERT_TRUE(a->frames_until([&] {
            return s.request("/gcm/adsrv.php") != nullptr && a->requests_ended();
        }));
        a->frames(2);
        EXPECT_FALSE(db::file_exists(g, "ad.png"));
        EXPECT_EQ(db::read_file(g, "gruns.dat"), "1");
        EXPECT_TRUE(a->g().exists<db::obj_ads_push>());
    }
}

// A picture that is not a picture within the limits (an error page with 200, nothing, a
// server error, a redirect, a cut body without a length, a picture bomb) is a failed
// download: neither the house ad's nor a plan slot's picture is stored, and a stored one
// stays as it was.
TEST(AdsAgainstServer, APictureThatIsNoPictureIsNeverStored) {
    for (std::string fault : {"html200", "empty", "500", "redirect", "nolen", "bomb"}) {
        for (bool plan : {false, true}) {
            SCOPED_TRACE(fault + (plan ? " plan" : " house ad"));
            Start s;
            std::vector<std::string> args = {"--fault", fault + (plan ? ":pic.png" : ":house.png"),
                                             "--log", s.log};
            if (plan) args.insert(args.end(), {"--adsrv", "plan"});
            dbtest::ServerProcess srv(args);
            ASSERT_TRUE(srv.ok());
            std::filesystem::create_directories(s.dir.file("store"));
            std::ofstream(s.dir.file("store/pfile2.png"), std::ios::binary) << dbt::kTinyPng;
            auto a = s.boot(srv);
            const std::string picture = plan ? "/plan/slot0/pic.png" : "/ads1/house.png";
            // Until the picture's download has ended (the client's last word on it).
            ASSERT_TRUE(a->frames_until([&] {
                for (auto& l : a->events("http_done"))
                    if (l.value("url", "").ends_with(picture) && l.value("status", 1) <= 0) return true;
                return false;
            }, 15));
            a->frames(2);
            db::Game& g = a->g();
            EXPECT_FALSE(db::file_exists(g, plan ? "pfile0.png" : "ad.png"));
            EXPECT_EQ(bytes_of(s.dir.file("store/pfile2.png")), dbt::kTinyPng);
            EXPECT_EQ(g.find_any<db::obj_ads_push>()->house.go, 0);
        }
    }
}
