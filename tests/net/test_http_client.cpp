// The real HTTP client against the local stand-in servers.
#include <gtest/gtest.h>

#include "net/server_fixture.h"
#include "platform/http_curl.h"
#include "platform/url.h"

using namespace dbtest;

namespace {

std::string pack_file(const std::string& code, const std::string& name) {
    return file_bytes(server_data + "/voice/" + code + "/" + name);
}

db::CurlOptions short_timeouts() {
    db::CurlOptions o;
    o.connect_timeout_ms = 1000;
    o.low_speed_bytes = 1;
    o.low_speed_secs = 1;
    return o;
}

}  // namespace

TEST(HttpClient, TextRequestAnswersBodyAndCode) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    int a = http.get_text(srv.voice() + "set_loc.php?loc=ru");
    int b = http.get_text(srv.root() + "no/such/script.php");
    EXPECT_EQ(a, 1);  // handles count from 1
    EXPECT_EQ(b, 2);
    auto seen = run_until_done(http, {a, b});
    ASSERT_EQ(seen[a].done.size(), 1u);
    EXPECT_EQ(seen[a].done[0].status, 0);
    EXPECT_EQ(seen[a].done[0].result, "ok");
    EXPECT_EQ(seen[a].done[0].http_code, 200);
    EXPECT_EQ(seen[a].done[0].url, srv.voice() + "set_loc.php?loc=ru");
    EXPECT_TRUE(seen[a].progress.empty());  // text requests get no progress reports
    ASSERT_EQ(seen[b].done.size(), 1u);
    EXPECT_EQ(seen[b].done[0].status, 0);
    EXPECT_EQ(seen[b].done[0].http_code, 404);
    EXPECT_TRUE(st.files().empty());  // text requests write nothing
}

TEST(HttpClient, FileDownloadReportsLengthThenRenames) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    std::string want = pack_file("ru", "5.wav");
    ASSERT_GT(want.size(), 1000u);
    int h = http.get_file(srv.voice() + "ru/5.wav", "ru/5.wav");
    auto seen = run_until_done(http, {h});
    ASSERT_EQ(seen[h].progress.size(), 1u);
    EXPECT_EQ(seen[h].progress[0].status, 1);
    EXPECT_EQ(seen[h].progress[0].length, static_cast<long long>(want.size()));
    EXPECT_EQ(seen[h].progress[0].http_code, 200);
    ASSERT_EQ(seen[h].done.size(), 1u);
    const auto& d = seen[h].done[0];
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.result, "ru/5.wav");
    EXPECT_EQ(d.http_code, 200);
    EXPECT_EQ(file_bytes(st->path("ru/5.wav")), want);
    EXPECT_EQ(st.files(), std::vector<std::string>{"ru/5.wav"});  // no temporary left
}

// Faults at the server: what the app is told and what is left in storage.
TEST(HttpClient, FaultsLeaveNoPartialFile) {
    struct Case {
        const char* fault;
        int status;          // 0 or negative
        int http_code;       // for status 0
        bool file_left;      // a file under dest afterwards
        const char* starts;  // its first bytes, when left
    };
    const Case cases[] = {
        {"404", 0, 404, true, "<html>"},
        {"html200", 0, 200, true, "<!DOCTYPE html>"},
        {"short", -1, 0, false, ""},
        {"cut", -1, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ServerProcess srv({"--fault", std::string(c.fault) + ":/de/"});
        ASSERT_TRUE(srv.ok());
        TempStorage st;
        db::CurlHttp http(*st);
        int bad = http.get_file(srv.voice() + "de/3.wav", "de/3.wav");
        int good = http.get_file(srv.voice() + "it/3.wav", "it/3.wav");  // not matched
        auto seen = run_until_done(http, {bad, good});
        ASSERT_EQ(seen[bad].done.size(), 1u);
        const auto& d = seen[bad].done[0];
        if (c.status == 0) {
            EXPECT_EQ(d.status, 0);
            EXPECT_EQ(d.http_code, c.http_code);
            EXPECT_EQ(d.result, "de/3.wav");
        } else {
            EXPECT_LT(d.status, 0);
            EXPECT_EQ(d.result, "");
            EXPECT_EQ(d.url, srv.voice() + "de/3.wav");
        }
        EXPECT_EQ(st->exists("de/3.wav"), c.file_left);
        if (c.file_left) {
            EXPECT_EQ(file_bytes(st->path("de/3.wav")).rfind(c.starts, 0), 0u);
        }
        ASSERT_EQ(seen[good].done.size(), 1u);
        EXPECT_EQ(seen[good].done[0].status, 0);
        std::vector<std::string> want = {"it/3.wav"};
        if (c.file_left) want.insert(want.begin(), "de/3.wav");
        EXPECT_EQ(st.files(), want);  // nothing else, no temporaries
    }
}

TEST(HttpClient, ShortBodyStillReportsTheAnnouncedLength) {
    ServerProcess srv({"--fault", "short"});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    int h = http.get_file(srv.voice() + "pl/1.wav", "pl/1.wav");
    auto seen = run_until_done(http, {h});
    ASSERT_EQ(seen[h].progress.size(), 1u);
    EXPECT_GT(seen[h].progress[0].length,
              static_cast<long long>(pack_file("pl", "1.wav").size()));
    ASSERT_EQ(seen[h].done.size(), 1u);
    EXPECT_LT(seen[h].done[0].status, 0);
}

TEST(HttpClient, StallEndsInFailure) {
    ServerProcess srv({"--fault", "stall", "--stall-secs", "30"});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st, short_timeouts());
    int t = http.get_text(srv.voice() + "get_list.php?ln=en&mode=1");
    int f = http.get_file(srv.voice() + "ru/1.wav", "ru/1.wav");
    auto seen = run_until_done(http, {t, f}, 20);
    ASSERT_EQ(seen[t].done.size(), 1u);
    ASSERT_EQ(seen[f].done.size(), 1u);
    EXPECT_LT(seen[t].done[0].status, 0);
    EXPECT_LT(seen[f].done[0].status, 0);
    EXPECT_TRUE(st.files().empty());
}

TEST(HttpClient, ConnectionRefusedFails) {
    int port = dbt::free_loopback_port();
    ASSERT_GT(port, 0);

    TempStorage st;
    db::CurlHttp http(*st, short_timeouts());
    std::string url = "http://127.0.0.1:" + std::to_string(port) + "/num_ogg_loc/ru/1.wav";
    int h = http.get_file(url, "ru/1.wav");
    auto seen = run_until_done(http, {h});
    ASSERT_EQ(seen[h].done.size(), 1u);
    EXPECT_LT(seen[h].done[0].status, 0);
    EXPECT_EQ(seen[h].done[0].url, url);
    EXPECT_TRUE(seen[h].progress.empty());
    EXPECT_TRUE(st.files().empty());
}

TEST(HttpClient, ManyDownloadsInFlight) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    const std::vector<std::pair<std::string, std::string>> packs = {
        {"es", "wav"}, {"ru", "wav"}, {"fr", "wav"}, {"de", "wav"}, {"pt", "wav"},
        {"it", "wav"}, {"pl", "wav"}, {"du", "wav"}, {"tk", "wav"}, {"vi", "wav"},
        {"kr", "ogg"}};
    std::map<int, std::string> names;
    std::vector<int> handles;
    for (auto& [code, ext] : packs)
        for (int d = 0; d <= 9; ++d) {
            std::string name = code + "/" + std::to_string(d) + "." + ext;
            int h = http.get_file(srv.voice() + name, name);
            names[h] = name;
            handles.push_back(h);
        }
    EXPECT_EQ(http.in_flight(), static_cast<int>(handles.size()));
    auto seen = run_until_done(http, handles);
    for (int h : handles) {
        SCOPED_TRACE(names[h]);
        ASSERT_EQ(seen[h].done.size(), 1u);
        EXPECT_EQ(seen[h].done[0].status, 0);
        EXPECT_EQ(seen[h].done[0].result, names[h]);
        auto slash = names[h].find('/');
        std::string want = pack_file(names[h].substr(0, slash), names[h].substr(slash + 1));
        ASSERT_EQ(seen[h].progress.size(), 1u);
        EXPECT_EQ(seen[h].progress[0].length, static_cast<long long>(want.size()));
        EXPECT_EQ(file_bytes(st->path(names[h])), want);
    }
    EXPECT_EQ(st.files().size(), handles.size());
    EXPECT_EQ(http.in_flight(), 0);
}

TEST(HttpClient, RefusedDestinationFailsAtThePoll) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    for (std::string dest : {"../escape.wav", "/tmp/escape.wav", "a\\b.wav", ""}) {
        SCOPED_TRACE(dest);
        int h = http.get_file(srv.voice() + "ru/1.wav", dest);
        auto seen = run_until_done(http, {h});
        ASSERT_EQ(seen[h].done.size(), 1u);
        EXPECT_LT(seen[h].done[0].status, 0);
    }
    EXPECT_TRUE(st.files().empty());
    EXPECT_FALSE(std::filesystem::exists(st.dir() + "/../escape.wav"));
}

TEST(HttpClient, DestroyedClientLeavesNoTemporary) {
    ServerProcess srv({"--fault", "stall"});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    {
        db::CurlHttp http(*st);
        http.get_file(srv.voice() + "ru/1.wav", "ru/1.wav");
        std::vector<db::HttpEvent> evs;
        for (int i = 0; i < 20; ++i) {
            http.poll(evs);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(evs.empty());
        EXPECT_EQ(st.files().size(), 1u);  // the temporary, not the destination
        EXPECT_FALSE(st->exists("ru/1.wav"));
    }
    EXPECT_TRUE(st.files().empty());
}

TEST(HttpClient, ConnectsOnlyToLoopback) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    // 0.0.0.0 reaches this machine's loopback listener on Linux, so the refusal is the
    // client's own, and the request never leaves the machine either way.
    std::string url = "http://0.0.0.0:" + std::to_string(srv.port()) + "/gcm/reg.php";
    for (bool only : {true, false}) {
        SCOPED_TRACE(only);
        db::CurlOptions o;
        o.loopback_only = only;
        db::CurlHttp http(*st, o);
        auto ev = fetch(http, url);
        EXPECT_EQ(ev.status, only ? -1 : 0);
    }
}

TEST(HttpClient, RefusesOtherSchemes) {
    TempStorage st;
    st->write("secret.txt", "x");
    db::CurlHttp http(*st);
    auto ev = fetch(http, "file://" + st->path("secret.txt"));
    EXPECT_LT(ev.status, 0);
    EXPECT_EQ(ev.result, "");
}

TEST(UrlEncode, KeepsUnreservedEncodesTheRest) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"a&b=c?d/e#f+g%h", "a%26b%3Dc%3Fd%2Fe%23f%2Bg%25h"},
        {"ru_RU", "ru_RU"},
        {"Europe/Berlin", "Europe%2FBerlin"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\x00\xff", 2), "%00%FF"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(db::url_encode(in), out) << in;
}
