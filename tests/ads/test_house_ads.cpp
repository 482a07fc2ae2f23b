// The house-ad exchange, the run rule and the plan, over many app starts.
#include "ads/ads_fixture.h"
#include "core/util.h"
#include <filesystem>

using namespace db;
using namespace dbt;

// The two counters part ways here. gruns.dat follows the number of starts, while runs.dat falls
// back to 1 on start 3 and then climbs to 7.
TEST(HouseAds, RunRuleOverNineStarts) {
    AdsStarts s;
    const char* runs[] = {"1", "2", "1", "2", "3", "4", "5", "6", "7"};
    for (int start = 1; start <= 9; ++start) {
        auto a = s.start();
        EXPECT_EQ(s.file("gruns.dat"), std::to_string(start));
        EXPECT_EQ(s.file("runs.dat"), runs[start - 1]) << "start " << start;
        // runs.dat alone does not decide. Starts 2 and 4 both leave it at 2, yet only start 4
        // shows the ad. The next showing, start 7, has it at 5.
        bool shown = start == 4 || start == 7;
        EXPECT_EQ(ads(*a)->house.go, shown ? 1 : 0) << "start " << start;
        // The trace line must be there on the showing starts and absent on the others. On start 4
        // it reads "+++++++++ showing 1/4 gr = 4 s=2".
        EXPECT_EQ(a->has_debug("+++++++++ showing 1/4 gr = " + std::to_string(start) + " s=" +
                               runs[start - 1]),
                  shown);
        // The picture is fetched on the first start only; later starts hold the same version.
        // and the version is reported only with a picture.
        int pictures = 0, reports = 0;
        // The counts go back to zero on later starts, so this relies on the request log covering
        // the latest start only.
        for (auto& u : s.http->requested) {
            pictures += u.find("house.png") != std::string::npos;
            reports += u.find("reg_ads.php") != std::string::npos;
        }
        EXPECT_EQ(pictures, start == 1 ? 1 : 0) << "start " << start;
        EXPECT_EQ(reports, start == 1 ? 1 : 0) << "start " << start;
    }
    EXPECT_EQ(s.file("adsver.dat"), "3");
    EXPECT_EQ(s.file("ads.txt"), s.server.list);
}

// A changed version takes two starts to become visible: the sixth start stores and reports it but
// shows nothing, and the seventh shows the new link.
TEST(HouseAds, ANewVersionIsFetchedAndComesUpOnTheNextStart) {
    AdsStarts s;
    for (int i = 0; i < 5; ++i) s.start();
    s.server.list = R"({"ver":"4","lnk":"market://details?id=com.nestlark.new&referrer=x","fil":"house.png"})";
    auto sixth = s.start();
    EXPECT_TRUE(sixth->has_debug("wrong version"));
    EXPECT_EQ(s.file("adsver.dat"), "4");
    // With an unchanged version the sixth start would leave 4 here, as in the nine-start table, so
    // 1 shows that the new version restarted the count.
    EXPECT_EQ(s.file("runs.dat"), "1");
    bool reported = false;
    // Both parts must sit in one address. The aid value between them is left open.
    for (auto& u : s.http->requested) reported |= u.find("reg_ads.php?g=dbg.com.nestlark.dialbee&aid=") != std::string::npos && u.find("&ver=4") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(ads(*sixth)->house.go, 0);
    auto seventh = s.start();
    EXPECT_EQ(ads(*seventh)->house.go, 1);
    // The seventh start shows an ad under the old list too, so the link is what proves the new
    // list is in use.
    EXPECT_EQ(ads(*seventh)->house.url, "market://details?id=com.nestlark.new&referrer=x");
}

TEST(HouseAds, NoadsInTheAnswerOrInTheList) {
    {
        // Here the start-up answer itself says noads: the flag is set, the version stored by the
        // first start is gone, and the list is not asked for.
        AdsStarts s;
        s.start();
        s.server.adsrv = "noads";
        auto a = s.start();
        EXPECT_EQ(a->app().no14, 1);
        EXPECT_EQ(s.file("adsver.dat"), "<missing>");
        for (auto& u : s.http->requested) EXPECT_EQ(u.find("ads_dat.php"), std::string::npos) << u;
    }
    {
        AdsStarts s;
        s.server.list = R"({"noads":1,"ver":"3","lnk":"x","fil":"house.png"})";
        // Six starts go past start 4, where an ordinary list brings up its first ad.
        for (int i = 0; i < 6; ++i) {
            auto a = s.start();
            EXPECT_EQ(a->app().no14, 1);
            EXPECT_EQ(s.file("runs.dat"), "1");  // never reaches 2 while the list says noads
            EXPECT_EQ(ads(*a)->house.go, 0);
        }
    }
}

TEST(HouseAds, ListWithoutLinkDeletesThePictureAndStillCounts) {
    AdsStarts s;
    s.start();
    EXPECT_EQ(s.file("ad.png").empty(), false);
    s.server.list = R"({"ver":"5"})";
    auto a = s.start();
    EXPECT_EQ(s.file("ad.png"), "<missing>");
    EXPECT_TRUE(a->has_debug("+++++++++++++++didnt load ads. ads_get=-1"));
    // The second start still counts to 2, the same as with a complete list, so a missing link
    // costs the picture but not the count.
    EXPECT_EQ(s.file("runs.dat"), "2");
}

// gruns.dat counts a start whatever the network does, but runs.dat needs the start-up exchange to
// succeed. After one offline start and one failed exchange they stand at 2 and missing.
TEST(HouseAds, NoNetworkOrAFailedStartupMeansNoExchangeButTheStartCounts) {
    AdsStarts s;
    auto a = s.boot(false);
    a->frames(200);
    EXPECT_TRUE(a->events("http").empty());
    EXPECT_EQ(s.file("gruns.dat"), "1");
    EXPECT_EQ(a->events("banner").front()["op"], "create");
    s.server.fail_startup = true;
    auto b = s.start();
    EXPECT_EQ(s.file("runs.dat"), "<missing>");
    EXPECT_EQ(s.file("gruns.dat"), "2");
}

namespace {
// Slot 1 is left out on purpose, so the length of 3 spans a gap. cnt0 is 2, and slot 0 shows twice
// in the nine-start table, on starts 1 and 4.
const char* kPlan =
    R"({"length":3,"ads0":"plan/slot0","start0":0,"cnt0":2,"ads2":"plan/slot2","start2":1,"cnt2":0})";
// The slot number goes into the package name, so a test can tell from the shown link which slot
// came up, and can mark that one app as installed.
std::string piece(int i) {
    return R"({"lnk":"market://details?id=com.nestlark.slot)" + std::to_string(i) +
           R"(&referrer=dialbee","fil":"pic.png"})";
}
// A start-up answer that is a code such as "p1", not a folder address, puts the app in plan mode.
// The code is then sent to get_plan.php and kept in adsver.dat.
AdsStarts plan_starts() {
    AdsStarts s;
    s.server.adsrv = "p1";
    s.server.plan = kPlan;
    s.server.pieces = {{0, piece(0)}, {2, piece(2)}};
    return s;
}
}  // namespace

// Each request is claimed by its handle, and the controller that goes stops what it asked
// for and has not heard the end of (the start-up exchange, the list, the picture, the plan,
// a piece), nothing that has ended.
TEST(HouseAds, TheControllerThatGoesCancelsOnlyItsRequestsStillRunning) {
    // The cases stop the exchange at successive stages, so requests made before the held one have
    // already ended when the controller goes.
    struct Case {
        const char* held;
        bool plan;
    } cases[] = {{"adsrv.php", false},     {"ads1/ads_dat.php", false}, {"house.png", false},
                 {"get_plan.php", true},   {"slot2/ads_dat.php", true}};
    for (const Case& c : cases) {
        AdsStarts s = c.plan ? plan_starts() : AdsStarts{};
        s.server.held = {c.held};
        auto a = s.boot();
        a->frames(30);
        int held = -1;
        for (auto& e : a->events("http"))
            if (e["url"].get<std::string>().find(c.held) != std::string::npos) held = e["handle"];
        // These two checks make the final count meaningful: the held request really went out, and
        // nothing was cancelled before the controller was destroyed.
        ASSERT_GE(held, 0) << c.held;
        ASSERT_TRUE(a->events("http_cancel").empty()) << c.held;
        a->g().destroy(ads(*a));
        a->frames(1);
        auto cancels = a->events("http_cancel");
        // With house.png held, the start-up and list requests were made too but have ended, so one
        // cancel, not three, is right.
        ASSERT_EQ(cancels.size(), 1u) << c.held;
        EXPECT_EQ(cancels[0]["handle"], held) << c.held;
    }
}

// Slot 0 shows on starts 1 and 4, slot 2 on starts 6 and 9. A slot's done count rises in the same
// start that shows it.
TEST(AdPlan, PlanTableOverNineStarts) {
    AdsStarts s = plan_starts();
    // start -> slot shown (-1 none), done0, done2 afterwards
    struct Row {
        int slot, done0, done2;
    } rows[] = {{0, 1, 0}, {-1, 1, 0}, {-1, 1, 0}, {0, 2, 0}, {-1, 2, 0},
                {2, 2, 1}, {-1, 2, 1}, {-1, 2, 1}, {2, 2, 2}};
    for (int start = 1; start <= 9; ++start) {
        auto a = s.start(60);
        const Row& r = rows[start - 1];
        auto* c = ads(*a);
        EXPECT_EQ(c->house.go, r.slot >= 0 ? 1 : 0) << "start " << start;
        if (r.slot >= 0)
            EXPECT_EQ(c->house.url, "market://details?id=com.nestlark.slot" + std::to_string(r.slot) +
                                  "&referrer=dialbee");
        auto plan = json::parse(s.file("plan.dat"));
        // The done keys are added to the stored plan only once a slot has shown, so a missing key
        // reads as 0.
        EXPECT_EQ(plan.value("done0", 0), r.done0) << "start " << start;
        EXPECT_EQ(plan.value("done2", 0), r.done2) << "start " << start;
        EXPECT_EQ(s.file("adsver.dat"), "p1");
    }
}

// A slot whose app is installed, or whose piece has no link, is skipped: done0 stays.
TEST(AdPlan, InstalledAppsSlotOrAPieceWithoutLinkIsSkipped) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "installed" : "no link");
        AdsStarts s = plan_starts();
        if (installed) s.installed = {"com.nestlark.slot0"};
        else s.server.pieces[0] = R"({"fil":"pic.png"})";
        auto a = s.start(60);
        // The picture is fetched even so; the slot is passed over when choosing what to show, not
        // when downloading.
        EXPECT_TRUE(std::filesystem::exists(s.dir.file("pfile0.png")));
        EXPECT_EQ(ads(*a)->house.go, 0);
        EXPECT_FALSE(json::parse(s.file("plan.dat")).contains("done0"));
    }
}

// The plan answer itself is decoded: one spread over lines still fetches its pieces.
TEST(AdPlan, APlanAnswerOverSeveralLinesFetchesItsPieces) {
    AdsStarts s = plan_starts();
    // This is an ordinary string, not a raw one, so each \n is a real line break in the answer.
    s.server.plan = "{\"length\":3,\n\"ads0\":\"plan/slot0\",\"start0\":0,\"cnt0\":2}";
    auto a = s.start(60);
    int pieces = 0;
    for (auto& u : s.http->requested) pieces += u.find("slot0/ads_dat.php") != std::string::npos;
    EXPECT_EQ(pieces, 1);
}

TEST(AdPlan, LengthZeroOrMissingShowsNothingAndLeavesThePlan) {
    for (std::string plan : {R"({"length":0,"ads0":"plan/slot0","start0":0,"cnt0":0})",
                             R"({"ads0":"plan/slot0","start0":0,"cnt0":0})",
                             R"({"length":"-2","ads0":"plan/slot0","start0":0,"cnt0":0})"}) {
        AdsStarts s = plan_starts();
        s.server.plan = plan;
        auto a = s.start(60);
        EXPECT_EQ(ads(*a)->house.go, 0) << plan;
        // The file must equal the server's text exactly, so no done count may have been written
        // into it.
        EXPECT_EQ(s.file("plan.dat"), plan);
    }
}

TEST(AdPlan, PlanWithNoadsFetchesEverythingButShowsNothing) {
    AdsStarts s = plan_starts();
    // Without the noads key this plan would show slot 0 on the first start, so the flag alone
    // holds it back.
    s.server.plan = R"({"noads":1,"length":1,"ads0":"plan/slot0","start0":0,"cnt0":0})";
    auto a = s.start(60);
    EXPECT_TRUE(a->has_debug("abort on no14"));
    EXPECT_EQ(ads(*a)->house.go, 0);
    bool reported = false, picture = false;
    for (auto& u : s.http->requested) {
        reported |= u.find("reg_ads.php") != std::string::npos;
        picture |= u.find("plan/slot0/pic.png") != std::string::npos;
    }
    EXPECT_TRUE(reported);
    EXPECT_TRUE(picture);
}

// The stored "p1" is a plan code, not a list version, so the folder exchange treats the version as
// not found and stores the list's own, 3.
TEST(AdPlan, AFolderAnswerAfterPlanModeLeavesPlanModeAndFetchesThePictureAgain) {
    AdsStarts s = plan_starts();
    s.start(60);
    s.server.adsrv = "http://ads.test/ads1";
    auto a = s.start();
    EXPECT_TRUE(a->has_debug("adsver not found"));
    EXPECT_EQ(s.file("adsver.dat"), "3");
}

TEST(AdPlan, SameCodeWithoutAStoredPlanAsksForItAgain) {
    AdsStarts s = plan_starts();
    s.start(60);
    // adsver.dat still holds "p1", so only the missing plan.dat can cause the new request.
    std::filesystem::remove(s.dir.file("plan.dat"));
    auto a = s.start(60);
    int asked = 0;
    for (auto& u : s.http->requested) asked += u.find("get_plan.php?code=p1") != std::string::npos;
    EXPECT_EQ(asked, 1);
    EXPECT_NE(s.file("plan.dat"), "<missing>");
}

// A numeric version is kept as the server wrote it: two versions that differ only past
// six digits, or past what a double holds, are two versions.
TEST(HouseAds, ANumericVersionKeepsItsText) {
    // Passing these through a number would change their text: "2.50" would lose its zero and "1e3"
    // could come back as 1000.
    for (std::string ver : {"12345678901234567890123", "1.0000001", "2.50", "1e3", "-0.0", "7"}) {
        SCOPED_TRACE(ver);
        AdsStarts s;
        s.server.list = R"({"ver":)" + ver + R"(,"lnk":"market://details?id=x&referrer=y","fil":"house.png"})";
        s.start();
        EXPECT_EQ(s.file("adsver.dat"), ver);
    }
    AdsStarts s;
    // Near 1.2e22 neighbouring doubles lie about two million apart, so the first pair would
    // compare equal as numbers. The second pair both print as 1 at six digits.
    const std::pair<const char*, const char*> next[] = {
        {"12345678901234567890123", "12345678901234567890124"}, {"1.0000001", "1.0000002"}};
    for (auto [a, b] : next) {
        SCOPED_TRACE(b);
        s.server.list = std::string(R"({"ver":)") + a + R"(,"lnk":"market://x","fil":"house.png"})";
        s.start();
        s.server.list = std::string(R"({"ver":)") + b + R"(,"lnk":"market://x","fil":"house.png"})";
        auto later = s.start();
        EXPECT_TRUE(later->has_debug("wrong version"));
        EXPECT_EQ(s.file("adsver.dat"), b);
    }
}

// A length or count with a fraction makes no plan: nothing shows and plan.dat stays.
TEST(AdPlan, ANonWholeLengthOrCountIsNoPlan) {
    // Cutting the fraction off would turn a length of 1.5 into 1, a valid plan that shows slot 0
    // at once. The quoted "1.5" is refused like the bare number.
    for (std::string plan : {R"({"length":1.5,"ads0":"plan/slot0","start0":0,"cnt0":0})",
                             R"({"length":"1.5","ads0":"plan/slot0","start0":0,"cnt0":0})",
                             R"({"length":1,"ads0":"plan/slot0","start0":0,"cnt0":2.5})",
                             R"({"length":1,"ads0":"plan/slot0","start0":0.5,"cnt0":0})",
                             R"({"length":1,"ads0":"plan/slot0","start0":0,"cnt0":3,"done0":0.5})"}) {
        SCOPED_TRACE(plan);
        AdsStarts s = plan_starts();
        s.server.plan = plan;
        auto a = s.start(60);
        EXPECT_EQ(ads(*a)->house.go, 0);
        EXPECT_EQ(s.file("plan.dat"), plan);
    }
    // A whole number written with a fraction of zero is whole.
    AdsStarts s = plan_starts();
    s.server.plan = R"({"length":1.0,"ads0":"plan/slot0","start0":0,"cnt0":0})";
    EXPECT_EQ(ads(*s.start(60))->house.go, 1);
}

// Stored counts beyond range read as damaged (0), so adding 1 can never overflow: a
// "gruns.dat" at the largest 64-bit value starts counting again at 1.
TEST(HouseAds, StoredCountsOutOfRangeReadAsDamaged) {
    // Negative counts are damaged too, so "-3" gives 0 + 1 = 1. Text after the digits is ignored:
    // "7 starts" reads as 7 and becomes 8.
    struct Case {
        const char* stored;
        const char* after;
    } cases[] = {{"9223372036854775807", "1"}, {"99999999999999999999", "1"},
                 {"-9223372036854775808", "1"}, {"-3", "1"}, {"41", "42"}, {"7 starts", "8"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.stored);
        dbt::TempDir d;
        { std::ofstream(d.file("gruns.dat")) << c.stored; }
        { std::ofstream(d.file("runs.dat")) << c.stored; }
        db::SimConfig cfg;
        cfg.storage = d.path();
        App a(cfg);
        a.boot().frames(1);
        EXPECT_EQ(db::read_file(a.g(), "gruns.dat"), c.after);
        // The timer is called by hand so that the run rule runs without waiting for an exchange.
        ads(a)->on_timer(2);  // the run rule adds one to "runs.dat"
        EXPECT_EQ(db::read_file(a.g(), "runs.dat"), c.after);
    }
}
