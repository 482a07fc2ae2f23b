// The published site (tools/site) served as a static host serves it: Debian's nginx over
// HTTPS with a certificate of a test authority made for the run, which the client is told
// of and nothing else trusts. One session does what a family's device does with it: a pack
// downloaded and its digit spoken, the plan read and its first slot, the house ad, shown.
// Under Wine the Windows suite serves the site and names it in DIALBEE_SITE ("URL ca PEM").
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "ads/obj_ads_push.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_english.h"
#include "langpacks/packs_support.h"
#include "net/server_fixture.h"
#include "platform/http_curl.h"
#include "support/fixture.h"
#include "support/os.h"

using namespace db;

namespace {

std::string whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The site over HTTPS for as long as it lives: the suite's own (DIALBEE_SITE), or one made
// and served here.
class HttpsSite {
public:
    HttpsSite() {
        if (const char* given = std::getenv("DIALBEE_SITE")) {
            std::istringstream in(given);
            std::string word;
            in >> url_ >> word >> ca_;
            return;
        }
#if defined(_WIN32)
        why_ = "the Windows suite serves the site (DIALBEE_SITE)";
#else
        const std::string tools = DIALBEE_SOURCE_DIR "/tools/site/";
        if (dbt::run_program({"/bin/bash", tools + "make_site.sh", dir_.file("site"), dir_.file("conf"),
                              dbtest::server_bin},
                             "", dir_.file("make.out"), dir_.file("make.err")) != 0) {
            why_ = "make_site.sh failed: " + whole_file(dir_.file("make.err"));
            return;
        }
        nginx_ = std::make_unique<dbt::Child>(std::vector<std::string>{
            "/bin/bash", tools + "https_site.sh", dir_.file("site"), dir_.file("conf"), dir_.file("https")});
        std::istringstream line(nginx_->first_line(30000));
        std::string a, b, c;
        line >> a >> b >> url_ >> c >> ca_;
        if (url_.rfind("https://", 0) != 0) why_ = "https_site.sh: " + whole_file(dir_.file("https/error.log"));
#endif
    }
    const std::string& url() const { return url_; }
    const std::string& ca() const { return ca_; }
    const std::string& why_not() const { return why_; }
    // Whether the nginx started here still runs (one given by the suite is taken to).
    bool serving() const { return !nginx_ || nginx_->running(); }
    std::string error_log() const { return nginx_ ? whole_file(dir_.file("https/error.log")) : ""; }
    // The host's table of content types and cache lifetimes, when the site was made here.
    std::string files_tsv() const { return url_.empty() || !nginx_ ? "" : whole_file(dir_.file("conf/files.tsv")); }
    std::string file(const std::string& name) const { return dir_.file(name); }

private:
    dbt::TempDir dir_;
    std::unique_ptr<dbt::Child> nginx_;
    std::string url_, ca_, why_;
};

// One answer through the real client, waiting for its end.
HttpEvent answer_with_authority(const std::string& url, const std::string& ca) {
    dbtest::TempStorage st;
    CurlOptions o;
    o.ca_file = ca;
    CurlHttp http(*st, o);
    int h = http.get_text(url);
    auto seen = dbtest::run_until_done(http, {h});
    return seen[h].done.empty() ? HttpEvent{} : seen[h].done.back();
}

// The authority that https_site.sh makes beside the site's own and that signed nothing.
std::string other_authority(const std::string& ca) {
    return ca.substr(0, ca.size() - std::string("ca.pem").size()) + "other.pem";
}

}  // namespace

TEST(Site, OverHttpsADeviceGetsAPackPlaysItsDigitShowsTheHouseAdAndReadsThePlan) {
    HttpsSite site;
    if (site.url().empty() && !site.why_not().empty() && site.why_not().rfind("the Windows", 0) == 0)
        GTEST_SKIP() << site.why_not();
    ASSERT_FALSE(site.url().empty()) << site.why_not();
    // Certificates are checked: the system's authorities do not know this one. (nginx may
    // still be starting: the first answer is waited for.)
    HttpEvent told;
    told.status = -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (told.status != 0 && site.serving() && std::chrono::steady_clock::now() < until) {
        told = answer_with_authority(site.url() + "gcm/adsrv.php?game=x", site.ca());
        if (told.status != 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(told.status, 0) << "no answer from " << site.url() << "\n" << site.error_log();
    EXPECT_EQ(told.result, "p1");
    EXPECT_LT(answer_with_authority(site.url() + "gcm/adsrv.php?game=x", other_authority(site.ca())).status, 0)
        << "a server whose authority the client was not told of";
#if !defined(_WIN32)  // Wine's Schannel checks nothing unless given the authorities
    EXPECT_LT(answer_with_authority(site.url() + "gcm/adsrv.php?game=x", "").status, 0)
        << "the system's authorities took a test one";
#endif

    // Each kind of file with the type and lifetime the host was given (where the site was made
    // here, with curl: the app's clients keep no headers).
    std::istringstream table(site.files_tsv());
    std::set<std::string> kinds;
    for (std::string row; std::getline(table, row);) {
        const auto a = row.find('\t'), b = row.find('\t', a + 1);
        const std::string path = row.substr(0, a), type = row.substr(a + 1, b - a - 1),
                          cache = row.substr(b + 1);
        if (!kinds.insert(type + cache).second) continue;
        SCOPED_TRACE(path);
        const std::string head = site.file("head-" + std::to_string(kinds.size()));
        ASSERT_EQ(dbt::run_program({"/usr/bin/curl", "-sI", "--cacert", site.ca(),
                                    site.url() + path + "?ln=x&game=y"},
                                   "", head, ""), 0);
        const std::string h = whole_file(head);
        EXPECT_NE(h.find("HTTP/1.1 200"), std::string::npos) << h;
        EXPECT_NE(h.find("Content-Type: " + type + "\r\n"), std::string::npos) << h;
        EXPECT_NE(h.find("Cache-Control: " + cache + "\r\n"), std::string::npos) << h;
    }
#if !defined(_WIN32)
    EXPECT_GE(kinds.size(), 4u) << "answers, packs in two formats, pictures";
#endif

    SimConfig c;
    c.opt.network = true;
    c.opt.kind = PlatformKind::windows;
    c.kids_store = 0;  // the house ads are the default variant's
    c.voice_server = site.url() + "num_ogg_loc/";
    c.ads_server = site.url();
    c.ca_file = site.ca();
    dbt::App a(c);
    a.boot();
    auto* ads = a.first<obj_ads_push>();
    ASSERT_NE(ads, nullptr);
    // The start-up answer names the plan; its slot 0 is the house ad's own folder, shown at a
    // first start once every slot's picture is in.
    ASSERT_TRUE(a.frames_until([&] { return ads->house.go == 1 && ads->house.step >= R; }, 60));
    Storage& st = *a.w->storage;
    EXPECT_EQ(st.read_all("pfile0.png").value_or(""), whole_file(dbtest::server_data + "/ads/house.png"));
    auto plan = json::parse(read_file(a.g(), "plan.dat"), nullptr, false);
    ASSERT_TRUE(plan.is_object());
    EXPECT_EQ(plan.value("ads0", ""), "ads1");
    EXPECT_EQ(plan.value("done0", 0), 1);
    EXPECT_EQ(read_file(a.g(), "adsver.dat"), "p1");
    EXPECT_EQ(ads->house.url, "market://details?id=com.nestlark.other&referrer=dialbee");
    a.tap(10, 1010);  // outside the picture: it closes
    EXPECT_EQ(ads->house.go, 0);

    // The parents' choice of a voice pack: the list, the flag, the ten files.
    a.g().goto_room(Room::room_lang);
    ASSERT_TRUE(a.frames_until([&] {
        auto* l = a.first<obj_btn_get_list>();
        return l && l->list_handle.none() && a.first<obj_english>();
    }, 60));
    obj_english* de = nullptr;
    a.g().each<obj_english>([&](obj_english& f) { if (f.code == "de") de = &f; });
    ASSERT_NE(de, nullptr);
    a.tap(de->x, de->y);
    ASSERT_TRUE(a.frames_until([&] { return a.room() == Room::room_loading; }));
    ASSERT_TRUE(a.frames_until([&] { return a.room() == Room::room_main; }, 60));
    for (int d = 0; d <= 9; ++d) {
        const std::string name = "de/" + std::to_string(d) + ".ogg";
        EXPECT_EQ(st.read_all(name).value_or(""), whole_file(dbtest::server_data + "/voice/" + name)) << name;
    }
    EXPECT_EQ(dbt::files_spoken(a, 5), std::vector<std::string>{"de/5.ogg"});
    EXPECT_EQ(Ini(a.g(), "lang.ini").read_text("main", "lang", ""), "de");
}
