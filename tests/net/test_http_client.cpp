// The real HTTP client against the local stand-in servers.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "net/server_fixture.h"
#include "platform/http_curl.h"
#include "platform/url.h"

using namespace dbtest;

namespace {

// Reads the server's own copy from disk, so a download can be compared byte for byte without
// another HTTP request. A file that cannot be opened comes back as an empty string, not as an
// error.
std::string pack_file(const std::string& code, const std::string& name) {
    return file_bytes(server_data + "/voice/" + code + "/" + name);
}

// Gives up after one second without a connection, or after one second below 1 byte per second. The
// overall deadlines keep their defaults, so a failure under these options can come from the
// low-speed floor alone.
db::CurlOptions short_timeouts() {
    db::CurlOptions o;
    o.connect_timeout_ms = 1000;
    o.low_speed_bytes = 1;
    o.low_speed_secs = 1;
    return o;
}

}  // namespace

// For a text request status and http_code are separate: status 0 means that an answer arrived,
// even when that answer is a 404. Callers have to look at http_code to tell the two apart.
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
    // run_until_done returns normally when its time runs out, leaving the done list empty. The
    // size check therefore has to stop the test before done[0] is read, and it also catches a
    // request that is told to be finished twice.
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

// A file request sends two kinds of event: one with status 1 that carries the announced length,
// then the final one with status 0. The destination holds the complete bytes by the time the final
// event is seen.
TEST(HttpClient, FileDownloadReportsLengthThenRenames) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    std::string want = pack_file("ru", "5.wav");
    // A missing data file would make want empty, so its size is checked before anything is
    // compared with it.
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
    // For a file the result is the storage name that was asked for, where a text request puts the
    // body.
    EXPECT_EQ(d.result, "ru/5.wav");
    EXPECT_EQ(d.http_code, 200);
    EXPECT_EQ(file_bytes(st->path("ru/5.wav")), want);
    EXPECT_EQ(st.files(), std::vector<std::string>{"ru/5.wav"});  // no temporary left
}

// Hostile answers to a file download: each one fails, the good file already under the
// destination stays exactly as it was, and no temporary is left.
TEST(HttpClient, AFileTakesItsNameOnlyWhenWholeAndGood) {
    struct Case {
        const char* fault;
        const char* dest;  // requested as the same path on the server
        int http_code;     // told with the failure: the code of the answer refused
    };
    // Most rows expect code 200, because there the body is what gets refused and not the code. The
    // redirect row expects 302, the code of the redirect itself, so the client must not follow it.
    const Case cases[] = {
        {"404", "de/3.wav", 404},        {"500", "de/3.wav", 500},
        {"redirect", "de/3.wav", 302},   {"html200", "de/3.wav", 200},
        {"empty", "de/3.wav", 200},      {"short", "de/3.wav", 200},
        {"cut", "de/3.wav", 200},        {"nolen", "de/3.wav", 200},
        {"nolen", "de/3.ogg", 200},      {"html200", "de/3.ogg", 200},
        {"huge", "de/3.wav", 200},       {"huge-nolen", "de/3.wav", 200},
        {"bomb", "ad.png", 200},         {"html200", "ad.png", 200},
        {"empty", "pad0.dat", 200},      {"huge-nolen", "pad0.dat", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + " " + c.dest);
        // The same fault is set for three URL patterns, so one command line serves each row:
        // "/de/" matches the voice files, "house" the picture and "slot0" the plan. The it/3.wav
        // request contains none of them.
        ServerProcess srv({"--fault", std::string(c.fault) + ":/de/", "--fault",
                           std::string(c.fault) + ":house", "--fault", std::string(c.fault) + ":slot0"});
        ASSERT_TRUE(srv.ok());
        TempStorage st;
        const std::string before = "an earlier good file";
        st->write(c.dest, before);
        db::CurlHttp http(*st);
        std::string dest = c.dest;
        // The extension picks the address: ad.png is fetched from ads1/house.png, pad0.dat from
        // plan/slot0/ads_dat.php, and de/3.wav from the voice folder under its own name.
        std::string url = dest.ends_with(".png") ? srv.root() + "ads1/house.png"
                          : dest.ends_with(".dat") ? srv.root() + "plan/slot0/ads_dat.php"
                                                   : srv.voice() + dest;
        int bad = http.get_file(url, dest);
        // Runs beside the bad request on the same client, so a refused answer must not disturb its
        // neighbour.
        int good = http.get_file(srv.voice() + "it/3.wav", "it/3.wav");  // not matched
        auto seen = run_until_done(http, {bad, good});
        ASSERT_EQ(seen[bad].done.size(), 1u);
        const auto& d = seen[bad].done[0];
        EXPECT_LT(d.status, 0);
        EXPECT_EQ(d.result, "");
        EXPECT_EQ(d.http_code, c.http_code);
        EXPECT_EQ(d.url, url);
        EXPECT_EQ(file_bytes(st->path(dest)), before);
        ASSERT_EQ(seen[good].done.size(), 1u);
        EXPECT_EQ(seen[good].done[0].status, 0);
        std::vector<std::string> want = {dest, "it/3.wav"};
        // files() returns sorted names, so the expected list is sorted too. It matters for
        // pad0.dat, which comes after it/3.wav.
        std::sort(want.begin(), want.end());
        EXPECT_EQ(st.files(), want);  // nothing else, no temporaries
    }
}

// The same server answers a text request with what it has; a text only has to fit.
TEST(HttpClient, TextAnswersKeepTheirCodeAndFitTheCap) {
    ServerProcess srv({"--fault", "404:four", "--fault", "huge:big", "--fault", "huge-nolen:long",
                       "--fault", "html200:page"});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    auto four = fetch(http, srv.root() + "four");
    EXPECT_EQ(four.status, 0);
    EXPECT_EQ(four.http_code, 404);
    auto page = fetch(http, srv.root() + "page");
    EXPECT_EQ(page.status, 0);
    // An HTML page is accepted here as ordinary text, while the same fault fails a file download.
    // Callers that expect a list or a number have to check the content themselves.
    EXPECT_EQ(page.result.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* p : {"big", "long"}) {  // a GiB, with and without its length
        SCOPED_TRACE(p);
        auto ev = fetch(http, srv.root() + p);
        EXPECT_LT(ev.status, 0);
        EXPECT_EQ(ev.result, "");
    }
    EXPECT_TRUE(st.files().empty());
}

// At most 16 transfers run at once; the others wait their turn and all end well.
TEST(HttpClient, SixteenInFlightTheRestWait) {
    // The log has its own folder so that it is not counted in st.files() at the end. It is
    // declared before the server, so the folder is removed only after the server object is gone.
    TempStorage logs;
    const std::string log = logs.dir() + "/requests.log";
    // The first sixteen are held back long enough to be seen all waiting on any machine.
    ServerProcess srv({"--fault", "delay:/ru/:16", "--stall-secs", "5", "--log", log});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    std::vector<int> handles;
    // Ten voice files are each requested four times, and the copy number keeps the destinations
    // apart: i = 23 fetches ru/3.wav into copy23/ru/3.wav. This gives 40 separate files to count
    // at the end.
    for (int i = 0; i < 40; ++i) {
        std::string name = "ru/" + std::to_string(i % 10) + ".wav";
        handles.push_back(http.get_file(srv.voice() + name, "copy" + std::to_string(i) + "/" + name));
    }
    // in_flight counts waiting requests as well as running ones, so it may exceed 16; running is
    // the number held to the limit.
    EXPECT_EQ(http.in_flight(), 40);
    // Counts the requests the server has logged, which checks the limit from the server's side,
    // independently of what the client says about itself.
    auto lines = [&] {
        std::ifstream in(log);
        int n = 0;
        for (std::string l; std::getline(in, l);) ++n;
        return n;
    };
    std::vector<db::HttpEvent> evs;
    int most = 0;
    // Transfers advance only while something polls, so each wait has to keep polling. The highest
    // running count is sampled after every poll.
    auto poll_while = [&](const std::function<bool()>& go_on) {
        while (go_on()) {
            http.poll(evs);
            most = std::max(most, http.running());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    const auto t0 = std::chrono::steady_clock::now();
    // Stops after 4 seconds at the latest, which with the 300 ms below stays under the 5 seconds
    // the server holds its answers. A longer wait could let the first sixteen finish and a
    // seventeenth start rightly.
    poll_while([&] {
        return lines() < 16 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4);
    });
    ASSERT_EQ(lines(), 16);
    // A while longer: no seventeenth goes out while those sixteen wait.
    const auto t1 = std::chrono::steady_clock::now();
    poll_while([&] {
        return std::chrono::steady_clock::now() - t1 < std::chrono::milliseconds(300);
    });
    EXPECT_TRUE(evs.empty());  // each held back
    // Equality checks both sides: the client fills all sixteen places and does not go beyond them.
    EXPECT_EQ(most, 16);
    EXPECT_EQ(lines(), 16);
    // This sees only events from its own polls. A final event taken by the loops above would be
    // missing here, which is another reason why evs had to be empty.
    auto seen = run_until_done(http, handles, 30);
    for (int h : handles) {
        ASSERT_EQ(seen[h].done.size(), 1u);
        EXPECT_EQ(seen[h].done[0].status, 0);
    }
    // Exactly one logged request per handle, so nothing was sent twice.
    EXPECT_EQ(lines(), 40);
    EXPECT_EQ(st.files().size(), 40u);
}

// A cancelled request stops at once, running or waiting: its temporary goes and nothing
// more is told of it.
TEST(HttpClient, CancelledRequestsEndSilently) {
    ServerProcess srv({"--fault", "stall", "--stall-secs", "30"});
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlOptions o;
    // With one place, the first download runs and the second stays queued, which gives cancel both
    // states to deal with.
    o.max_in_flight = 1;
    db::CurlHttp http(*st, o);
    int running = http.get_file(srv.voice() + "ru/1.wav", "ru/1.wav");
    int waiting = http.get_file(srv.voice() + "ru/2.wav", "ru/2.wav");
    int refused = http.get_file(srv.voice() + "ru/3.wav", "../3.wav");  // fails at the poll
    std::vector<db::HttpEvent> evs;
    for (int i = 0; i < 20; ++i) {
        http.poll(evs);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The refused destination is reported by the very first poll, although the only place is
        // taken: it needs no transfer. Its event is cleared so that the later check covers only
        // the cancelled requests.
        if (i == 0) {
            ASSERT_EQ(evs.size(), 1u);
            EXPECT_EQ(evs[0].handle, refused);
            evs.clear();
        }
    }
    EXPECT_EQ(http.running(), 1);
    EXPECT_EQ(st.files().size(), 1u);  // the running one's temporary; the other has none yet
    http.cancel(running);
    // No poll comes between the two cancels, so the waiting request cannot move into the place
    // just freed.
    http.cancel(waiting);
    http.cancel(running);  // again, and an unknown handle: nothing happens
    http.cancel(12345);
    EXPECT_EQ(http.in_flight(), 0);
    EXPECT_TRUE(st.files().empty());
    // Another 20 rounds of 5 ms give a late event from the cancelled requests time to show up.
    for (int i = 0; i < 20; ++i) {
        http.poll(evs);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(evs.empty());
    // And the client goes on serving new requests.
    ServerProcess ok;
    // The client still allows one transfer at a time, so an answer here also proves that the
    // cancelled one gave its place back.
    auto ev = fetch(http, ok.voice() + "set_loc.php?loc=en");
    EXPECT_EQ(ev.result, "ok");
}

// A download killed mid-way (the app's process ended) leaves a temporary that a later
// start removes; those of this process and every other file stay.
TEST(HttpClient, AStartRemovesTemporariesOfEarlierRuns) {
    TempStorage st;
    // This write also creates the de folder, which the plain ofstream writes below need, since
    // they do not create folders.
    st->write("de/3.wav", "good");
    st->write("lang.ini", "[main]\nlang=\"de\"\n");
    const std::string mine = st->temp_name("de/4.wav");
    for (const std::string& name : {std::string("de/3.wav.part999999999_4"),
                                    std::string("ad.png.part12_0"), mine})
        std::ofstream(st->path(name)) << "half a file";
    // The name contains ".part" but no numbers after it, so a cleanup that matched ".part" alone
    // would delete a file it must keep.
    std::ofstream(st->path("notes.part_of_it")) << "not a temporary";
    // Constructing the client does the cleanup, with no poll needed, so all the files have to
    // exist before this line.
    db::CurlHttp http(*st);
    std::vector<std::string> want = {"de/3.wav", mine, "lang.ini", "notes.part_of_it"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(st.files(), want);
}

// The length is reported from the headers, before the body is known to be complete. A progress
// event is therefore no promise of success: here the server announces more than the file holds,
// and the final status is negative.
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

// A server that sends nothing fails on the low-speed floor; one that sends a byte every
// 0.9 s stays above it for ever, and the overall deadline ends it. Texts and files alike.
TEST(HttpClient, StalledOrDrippingServersEndInFailure) {
    // Texts and files have separate deadlines, 1.5 and 2.5 seconds here, so both must be set for
    // the dripping server to be cut off quickly.
    db::CurlOptions deadlines;
    deadlines.text_deadline_ms = 1500;
    deadlines.file_deadline_ms = 2500;
    const std::pair<std::vector<std::string>, db::CurlOptions> cases[] = {
        {{"--fault", "stall", "--stall-secs", "30"}, short_timeouts()},
        {{"--fault", "drip"}, deadlines},
    };
    for (auto& [args, options] : cases) {
        SCOPED_TRACE(args[1]);
        ServerProcess srv(args);
        ASSERT_TRUE(srv.ok());
        TempStorage st;
        db::CurlHttp http(*st, options);
        int t = http.get_text(srv.voice() + "get_list.php?ln=en&mode=1");
        int f = http.get_file(srv.voice() + "ru/1.wav", "ru/1.wav");
        // The 20 second limit is shorter than the 30 second stall, so in that case the end has to
        // come from the client and not from the server giving up.
        auto seen = run_until_done(http, {t, f}, 20);
        ASSERT_EQ(seen[t].done.size(), 1u);
        ASSERT_EQ(seen[f].done.size(), 1u);
        EXPECT_LT(seen[t].done[0].status, 0);
        EXPECT_LT(seen[f].done[0].status, 0);
        EXPECT_TRUE(st.files().empty());
        EXPECT_EQ(http.in_flight(), 0);
    }
}

TEST(HttpClient, ConnectionRefusedFails) {
    // No server is started on this port, so no headers arrive and the failure comes without a
    // progress event before it.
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

// Eleven packs of ten digits make 110 downloads, far more than run at once, so the queue has to
// refill many times without mixing up names, lengths or contents.
TEST(HttpClient, ManyDownloadsInFlight) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    TempStorage st;
    db::CurlHttp http(*st);
    const std::vector<std::pair<std::string, std::string>> packs = {
        {"es", "wav"}, {"ru", "wav"}, {"fr", "wav"}, {"de", "wav"}, {"pt", "wav"},
        {"it", "wav"}, {"pl", "wav"}, {"du", "wav"}, {"tk", "wav"}, {"vi", "wav"},
        {"kr", "ogg"}};
    // Downloads may finish in any order, so each handle is tied to its name here and checked by it
    // later.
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
    auto seen = run_until_done(http, handles, 120);
    for (int h : handles) {
        SCOPED_TRACE(names[h]);
        ASSERT_EQ(seen[h].done.size(), 1u);
        EXPECT_EQ(seen[h].done[0].status, 0);
        EXPECT_EQ(seen[h].done[0].result, names[h]);
        // Splits the name for pack_file: "kr/7.ogg" becomes "kr" and "7.ogg".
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
    // The destinations are a step up to the parent folder, an absolute path, a backslash and an
    // empty name. Each still gets a handle, and the refusal comes as a normal final event, so
    // callers handle it like any other failed download.
    for (std::string dest : {"../escape.wav", "/tmp/escape.wav", "a\\b.wav", ""}) {
        SCOPED_TRACE(dest);
        int h = http.get_file(srv.voice() + "ru/1.wav", dest);
        auto seen = run_until_done(http, {h});
        ASSERT_EQ(seen[h].done.size(), 1u);
        EXPECT_LT(seen[h].done[0].status, 0);
    }
    EXPECT_TRUE(st.files().empty());
    // files() looks only below the storage folder, so the parent folder needs its own check.
    EXPECT_FALSE(std::filesystem::exists(st.dir() + "/../escape.wav"));
}

// The inner block ends the client while its transfer is still stalled, so its destructor must
// remove the temporary. The storage is declared outside the block because it has to outlive the
// client that uses it.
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
    // The same address is tried with the restriction on and off. Status 0 in the second pass shows
    // that the server can be reached there, so the -1 in the first is caused by the option.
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
    // The file really exists, so the failure and the empty result come from refusing the scheme
    // and not from a missing file.
    st->write("secret.txt", "x");
    db::CurlHttp http(*st);
    auto ev = fetch(http, "file://" + st->path("secret.txt"));
    EXPECT_LT(ev.status, 0);
    EXPECT_EQ(ev.result, "");
}

TEST(UrlEncode, KeepsUnreservedEncodesTheRest) {
    // Encoding works byte by byte with upper-case hex, so the two UTF-8 bytes of one accented
    // letter give two escapes, and a space becomes %20, not a plus. The last input is given its
    // length of 2 because it starts with a zero byte, where a plain C string would end.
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
