// The local stand-in servers: their answers, the packs they serve, faults and the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/loudness.h"
#include "net/server_fixture.h"
#include "platform/http_curl.h"
#include "platform/image_header.h"
#include "platform/url.h"
#include "support/os.h"

using namespace dbtest;
using nlohmann::json;

namespace {

struct Client {
    TempStorage st;
    db::CurlHttp http{*st};
    db::HttpEvent get(const std::string& url) { return fetch(http, url); }
    db::HttpEvent download(const std::string& url, const std::string& dest) {
        int h = http.get_file(url, dest);
        auto seen = run_until_done(http, {h});
        // When no done event was seen, an empty event comes back, since front() on an empty list
        // is undefined.
        return seen[h].done.empty() ? db::HttpEvent{} : seen[h].done.front();
    }
};

// Reads a little-endian number: the bytes 22 56 00 00 (hex) give 0x5622, which is 22050. The step
// through unsigned char matters where char is signed: a byte of 0x80 would otherwise widen to
// 0xFFFFFF80 and spoil the higher bits. The caller makes sure that four bytes are there.
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

// Offset of the data chunk's payload, checking the WAV is 16-bit mono PCM; 0 when not.
size_t wav_data_offset(const std::string& b, uint32_t* data_len) {
    // 44 bytes is the smallest header: 12 for RIFF and WAVE, 24 for the fmt chunk, 8 for the data
    // chunk's head. It also keeps the fixed offsets read below inside the string. compare() gives
    // nonzero on a difference, so fmt has to be the first chunk.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") || b.compare(8, 8, "WAVEfmt ")) return 0;
    if (le16(b, 20) != 1 || le16(b, 22) != 1 || le16(b, 34) != 16) return 0;
    // The RIFF size counts everything after its own first 8 bytes, so a file cut short or with
    // bytes added fails here.
    if (le32(b, 4) != b.size() - 8) return 0;
    size_t at = 12;
    // Walks chunk by chunk from offset 12, just after "WAVE". The condition keeps the 8 bytes of a
    // chunk's name and length inside the string.
    while (at + 8 <= b.size()) {
        uint32_t len = le32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) {
            *data_len = len;
            // The samples must run exactly to the end of the file. In a plain file the data chunk
            // starts at 36 and the result is 44.
            return at + 8 + len == b.size() ? at + 8 : 0;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return 0;
}

}  // namespace

// Every pack shares one set of names, in the format the server was started with.
TEST(Servers, ListNamesEveryPackAndOneSharedFileSet) {
    for (const char* format : {"wav", "ogg"}) {
        SCOPED_TRACE(format);
        ServerProcess srv({"--pack-format", format});
        ASSERT_TRUE(srv.ok());
        Client c;
        for (std::string ln : {"ru", "kr", "en", "zz", ""}) {
            SCOPED_TRACE(ln);
            auto ev = c.get(srv.voice() + "get_list.php?ln=" + db::url_encode(ln) + "&mode=2");
            ASSERT_EQ(ev.status, 0);
            EXPECT_EQ(ev.http_code, 200);
            // Ends the test on an answer that is no list, such as an HTML page, before the parser
            // can throw on it.
            ASSERT_EQ(ev.result.substr(0, 1), "[");
            json list = json::parse(ev.result);
            std::vector<std::string> codes;
            // Stays null until the "f" entry is met, which is how a second such entry is noticed.
            json files;
            for (auto& e : list) {
                ASSERT_TRUE(e.is_array());
                if (e.at(0) == "f") {
                    EXPECT_TRUE(files.is_null()) << "one file entry";
                    files = e;
                    continue;
                }
                ASSERT_EQ(e.size(), 3u);
                EXPECT_TRUE(e[0].is_number());
                EXPECT_TRUE(e[1].is_string());
                codes.push_back(e[2].get<std::string>());
            }
            EXPECT_EQ(codes.front(), "en");
            // Only the place of "en" is fixed; the other codes may come in any order.
            for (const char* want : {"es", "ru", "fr", "de", "pt", "it", "pl", "du", "tk", "vi", "kr", "ch"})
                EXPECT_NE(std::find(codes.begin(), codes.end(), want), codes.end()) << want;
            // The "f" mark and ten names, so digit d stands at d + 1: files[6] is "5.ogg" in the
            // OGG round. Without a file entry the size is 0 and the test ends here.
            ASSERT_EQ(files.size(), 11u);
            for (int d = 0; d <= 9; ++d) EXPECT_EQ(files[d + 1], std::to_string(d) + "." + format);
        }
    }
}

// Through the real client, whose rules take only whole playable files: every listed pack
// is there in both formats, its WAVs at the app's one loudness (the OGGs are checked as
// they are encoded).
TEST(Servers, EveryListedPackIsServedWholeInBothFormats) {
    for (const char* format : {"wav", "ogg"}) {
        SCOPED_TRACE(format);
        ServerProcess srv({"--pack-format", format});
        ASSERT_TRUE(srv.ok());
        Client c;
        json list = json::parse(c.get(srv.voice() + "get_list.php?ln=en&mode=1").result);
        // This test relies on the file entry being the last one in the list.
        json files = list.back();
        ASSERT_EQ(files[0], "f");
        int packs = 0, with_list_chunk = 0;
        for (auto& e : list) {
            std::string code = e[2].is_string() ? e[2].get<std::string>() : "";
            // The file entry has a string at index 2 as well, so without the "f" check its "1.wav"
            // would pass for a pack's code.
            if (e[0] == "f" || code == "en") continue;
            SCOPED_TRACE(code);
            ++packs;
            for (size_t i = 1; i < files.size(); ++i) {
                std::string name = code + "/" + files[i].get<std::string>();
                // The name serves as both the address and the place in storage, so the packs'
                // equally named digits do not overwrite each other.
                auto ev = c.download(srv.voice() + name, name);
                ASSERT_EQ(ev.status, 0) << name;
                ASSERT_EQ(ev.http_code, 200) << name;
                std::string b = file_bytes(c.st->path(name));
                if (std::string(format) == "ogg") {
                    EXPECT_EQ(b.substr(0, 4), "OggS") << name;
                    continue;
                }
                uint32_t len = 0;
                size_t at = wav_data_offset(b, &len);
                ASSERT_GT(at, 0u) << name;
                EXPECT_EQ(le32(b, 24), 22050u);
                // 22050 * 2 / 5 is 8820 bytes, or 4410 samples of two bytes: a fifth of a second.
                EXPECT_GT(len, 22050u * 2 / 5) << name << ": a spoken word, not silence";
                std::vector<int16_t> pcm(len / 2);
                // le16 gives 0 to 65535, and the cast brings the sign back: 0xFFFF becomes -1.
                // This i counts samples and hides the file index outside.
                for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(le16(b, at + 2 * i));
                EXPECT_NEAR(db::loudness::measure(std::span<const int16_t>(pcm), 22050),
                            db::loudness::kTargetLufs, 0.5)
                    << name << " is not at the built-in sounds' loudness";
                // Data that starts later than 44 means another chunk stands between fmt and data,
                // and it must be the LIST one.
                if (at > 44) {
                    with_list_chunk++;
                    EXPECT_EQ(b.substr(36, 4), "LIST") << name;
                }
            }
        }
        EXPECT_EQ(packs, 12);
        // One pack's WAV files carry a LIST chunk before the data.
        EXPECT_EQ(with_list_chunk, std::string(format) == "wav" ? 10 : 0);
    }
}

namespace {
// One request over a plain socket, to see a fault's answer as the server sends it:
// the head, and the body bytes that came within `wait`.
struct Raw {
    std::string head;
    std::string body;
    bool closed = false;  // the server closed the connection
};
Raw raw_get(int port, const std::string& path, std::chrono::milliseconds wait,
            size_t most = 64 << 10) {
    // The request asks for the connection to be closed after the answer, so `closed` tells an
    // ended answer from one still being sent. Tests that expect a body of 3 MiB pass a larger
    // `most` than the default 64 KiB.
    Raw r;
    std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    dbt::TcpAnswer got = dbt::tcp_exchange(port, req, static_cast<int>(wait.count()), most);
    r.closed = got.closed;
    const std::string& all = got.bytes;
    auto end = all.find("\r\n\r\n");
    // Without a blank line `end` is npos: everything received goes into the head and the body
    // stays empty. An empty head therefore means that not one byte came.
    r.head = all.substr(0, end);
    if (end != std::string::npos) r.body = all.substr(end + 4);
    return r;
}
// A case-sensitive search, so header names must be spelled as the server writes them.
bool has(const std::string& head, const std::string& line) {
    return head.find(line) != std::string::npos;
}
}  // namespace

TEST(Servers, HostileFaultModesAnswerAsTheySay) {
    using std::chrono::milliseconds;
    // One server carries all the faults. Each is bound to a different pack folder or picture, so
    // that no request falls under two of them.
    ServerProcess srv({"--fault", "nolen:/es/", "--fault", "drip:/de/", "--fault", "huge:/fr/",
                       "--fault", "huge-nolen:/pt/", "--fault", "empty:/it/", "--fault",
                       "500:/pl/", "--fault", "redirect:/du/", "--fault", "bomb:house",
                       "--fault", "404:/tk/:2", "--huge-mb", "3", "--drip-ms", "300"});
    ASSERT_TRUE(srv.ok());
    const std::string v = "/num_ogg_loc/";
    const std::string es = file_bytes(server_data + "/voice/es/2.wav");

    auto nolen = raw_get(srv.port(), v + "es/2.wav", milliseconds(3000));
    EXPECT_TRUE(has(nolen.head, "200 OK"));
    EXPECT_FALSE(has(nolen.head, "Content-Length")) << nolen.head;
    EXPECT_FALSE(has(nolen.head, "chunked")) << nolen.head;
    EXPECT_TRUE(nolen.closed);
    // The body is half the file, at most 10240 bytes: 6000 of 12000, but 10240 of 30000. With
    // neither a length nor chunks, the close is the only sign of an end.
    EXPECT_EQ(nolen.body, es.substr(0, std::min<size_t>(10240, es.size() / 2)));

    auto drip = raw_get(srv.port(), v + "de/2.wav", milliseconds(1000));
    EXPECT_TRUE(has(drip.head, "Content-Length: " +
                                   std::to_string(file_bytes(server_data + "/voice/de/2.wav").size())));
    // Within the second, bytes are due at about 0, 300, 600 and 900 ms, which makes four; the
    // bounds leave room for timing.
    EXPECT_GE(drip.body.size(), 2u);  // a byte at once, then one every 0.3 s
    EXPECT_LE(drip.body.size(), 5u);
    EXPECT_FALSE(drip.closed);

    // --huge-mb 3 makes 3 * 1048576 = 3145728 bytes, so the limit is raised to 4 MiB to let the
    // whole body in.
    auto huge = raw_get(srv.port(), v + "fr/2.wav", milliseconds(5000), 4 << 20);
    EXPECT_TRUE(has(huge.head, "Content-Length: 3145728"));
    EXPECT_EQ(huge.body, std::string(3 << 20, 'a'));
    auto long_one = raw_get(srv.port(), v + "pt/2.wav", milliseconds(5000), 4 << 20);
    EXPECT_FALSE(has(long_one.head, "Content-Length"));
    EXPECT_EQ(long_one.body.size(), size_t{3} << 20);
    EXPECT_TRUE(long_one.closed);

    auto empty = raw_get(srv.port(), v + "it/2.wav", milliseconds(2000));
    EXPECT_TRUE(has(empty.head, "200 OK"));
    EXPECT_TRUE(has(empty.head, "Content-Length: 0"));
    EXPECT_TRUE(has(raw_get(srv.port(), v + "pl/2.wav", milliseconds(2000)).head, "500"));
    auto moved = raw_get(srv.port(), v + "du/2.wav", milliseconds(2000));
    EXPECT_TRUE(has(moved.head, "302"));
    // The target is the very address that was asked for, so a client that follows it is sent round
    // again.
    EXPECT_TRUE(has(moved.head, "Location: " + srv.voice() + "du/2.wav"));

    auto bomb = raw_get(srv.port(), "/ads1/house.png", milliseconds(3000), 2 << 20);
    EXPECT_TRUE(has(bomb.head, "200 OK"));
    // Less than 1 MiB on the wire, yet the picture claims 16000 x 16000, or 256 million pixels. At
    // four bytes each that is 1.024 billion bytes once decoded.
    EXPECT_LT(bomb.body.size(), size_t{1} << 20);
    auto size = db::image_size(bomb.body);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->w, 16000);
    EXPECT_EQ(size->h, 16000);

    // A fault with a count applies to the first requests only.
    for (const char* want : {"404", "404", "200"})
        EXPECT_TRUE(has(raw_get(srv.port(), v + "tk/2.wav", milliseconds(2000)).head, want)) << want;
}

TEST(Servers, DelayAnswersLateButWhole) {
    ServerProcess srv({"--fault", "delay:/ru/", "--stall-secs", "1"});
    ASSERT_TRUE(srv.ok());
    // The wait of 500 ms ends before the one-second delay does, so nothing may have arrived yet.
    auto early = raw_get(srv.port(), "/num_ogg_loc/ru/1.wav", std::chrono::milliseconds(500));
    EXPECT_TRUE(early.head.empty());
    Client c;
    auto ev = c.download(srv.voice() + "ru/1.wav", "ru/1.wav");
    EXPECT_EQ(ev.status, 0);
    EXPECT_EQ(file_bytes(c.st->path("ru/1.wav")), file_bytes(server_data + "/voice/ru/1.wav"));
}

TEST(Servers, AdsrvAnswersByMode) {
    // ROOT stands for the server's own address, known only once it runs: "ROOTads1" becomes
    // srv.root() + "ads1". The last case shows that "folder" is also the answer without options.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--adsrv", "noads"}, "noads"},
        {{"--adsrv", "plan"}, "p1"},
        {{"--adsrv", "plan", "--plan-code", "p42"}, "p42"},
        {{"--adsrv", "folder"}, "ROOTads1"},
        {{}, "ROOTads1"},
    };
    for (auto& [args, want] : cases) {
        ServerProcess srv(args);
        ASSERT_TRUE(srv.ok());
        Client c;
        std::string w = want.starts_with("ROOT") ? srv.root() + want.substr(4) : want;
        auto ev = c.get(srv.root() + "gcm/adsrv.php?game=com.nestlark.dialbee");
        EXPECT_EQ(ev.status, 0);
        EXPECT_EQ(ev.result, w);
    }
}

TEST(Servers, AdsFolderListAndPicture) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    Client c;
    // The answer names the folder without a closing slash, and the list and the picture are both
    // asked for below it.
    std::string folder = c.get(srv.root() + "gcm/adsrv.php?game=x").result + "/";
    auto ev = c.get(folder + "ads_dat.php?loc=en_US&game=x");
    ASSERT_EQ(ev.result.substr(0, 1), "{");
    json ads = json::parse(ev.result);
    EXPECT_EQ(ads["ver"], "3");
    EXPECT_EQ(ads["lnk"], "market://details?id=com.nestlark.other&referrer=dialbee");
    auto pic = c.download(folder + ads["fil"].get<std::string>(), "ad.png");
    EXPECT_EQ(pic.status, 0);
    EXPECT_EQ(pic.http_code, 200);
    // A PNG file begins with the byte 0x89, so its readable letters start at index 1.
    EXPECT_EQ(file_bytes(c.st->path("ad.png")).substr(1, 3), "PNG");
    EXPECT_GT(c.st->size("ad.png"), 5000);  // a real picture
}

TEST(Servers, AdsListOptions) {
    TempStorage files;
    files->write("list.json", R"({"noads": 1})");
    {
        ServerProcess srv({"--ads-ver", "9"});
        ASSERT_TRUE(srv.ok());
        Client c;
        EXPECT_EQ(json::parse(c.get(srv.root() + "ads1/ads_dat.php").result)["ver"], "9");
    }
    {
        ServerProcess srv({"--ads-list", files->path("list.json")});
        ASSERT_TRUE(srv.ok());
        Client c;
        // Compared as text, not parsed: the given file must be served unchanged.
        EXPECT_EQ(c.get(srv.root() + "ads1/ads_dat.php").result, R"({"noads": 1})");
    }
}

TEST(Servers, PlanAndItsSlots) {
    ServerProcess srv({"--adsrv", "plan"});
    ASSERT_TRUE(srv.ok());
    Client c;
    json plan = json::parse(c.get(srv.root() + "gcm/get_plan.php?code=p1&game=x").result);
    EXPECT_EQ(plan["length"], 3);
    EXPECT_EQ(plan["start0"], 0);
    EXPECT_EQ(plan["cnt0"], 2);
    EXPECT_EQ(plan["start2"], 1);
    EXPECT_EQ(plan["cnt2"], 0);
    // Slots are numbered by key suffix. Slot 1 has no folder, so the loop below visits only 0 and
    // 2.
    EXPECT_FALSE(plan.contains("ads1"));
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        std::string folder = srv.root() + plan["ads" + std::to_string(i)].get<std::string>() + "/";
        std::string pad = "pad" + std::to_string(i) + ".dat";
        auto ev = c.download(folder + "ads_dat.php?loc=en&game=x", pad);
        ASSERT_EQ(ev.status, 0);
        json piece = json::parse(*c.st->read_line(pad));
        EXPECT_EQ(piece["lnk"], "market://details?id=com.nestlark.slot" + std::to_string(i) +
                                    "&referrer=dialbee");
        std::string png = "pfile" + std::to_string(i) + ".png";
        ev = c.download(folder + piece["fil"].get<std::string>(), png);
        EXPECT_EQ(ev.http_code, 200);
        EXPECT_EQ(file_bytes(c.st->path(png)).substr(1, 3), "PNG");
    }
    // Two equal pictures would mean that both slots' folders lead to the same ad.
    EXPECT_NE(file_bytes(c.st->path("pfile0.png")), file_bytes(c.st->path("pfile2.png")));
}

TEST(Servers, ScriptsAnswerOkAndUnknownPathsAre404) {
    ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    Client c;
    for (const char* p : {"gcm/reg_ads.php?g=a&aid=b&ver=3", "gcm/reg.php?id=t&tz=0",
                          "gcm/reg_press.php?sid=1&aid=b", "num_ogg_loc/set_loc.php?loc=en"}) {
        auto ev = c.get(srv.root() + p);
        EXPECT_EQ(ev.http_code, 200) << p;
        EXPECT_EQ(ev.result, "ok") << p;
    }
    // %2f and %2e are an encoded slash and dot: "ru/..%2f..%2fserver_data" decodes to
    // "ru/../../server_data". Names that climb out of their folder this way must get the same 404
    // as unknown ones.
    for (const char* p : {"num_ogg_loc/ru/nope.wav", "num_ogg_loc/ru/..%2f..%2fserver_data",
                          "num_ogg_loc/%2e%2e/voice/ru/1.wav", "gcm/other.php", "ads1/..%2fvoice"}) {
        EXPECT_EQ(c.get(srv.root() + p).http_code, 404) << p;
    }
}

TEST(Servers, FaultsApplyToMatchingPathsFirstMatchWins) {
    // The order counts: "/num_ogg_loc/ru/1.wav" matches both of the first two faults and must get
    // the 404. The list's address has "ln=ru" but no "/ru/", so it falls to html200.
    ServerProcess srv({"--fault", "404:/ru/", "--fault", "html200:/num_ogg_loc/", "--fault",
                       "cut:adsrv"});
    ASSERT_TRUE(srv.ok());
    Client c;
    auto ru = c.get(srv.voice() + "ru/1.wav");
    EXPECT_EQ(ru.http_code, 404);
    EXPECT_NE(ru.result.find("<html>"), std::string::npos);
    auto list = c.get(srv.voice() + "get_list.php?ln=ru&mode=1");
    EXPECT_EQ(list.http_code, 200);
    EXPECT_EQ(list.result.substr(0, 1), "<");
    // A cut answer is reported by a negative status, where 0 means that the transfer finished.
    EXPECT_LT(c.get(srv.root() + "gcm/adsrv.php?game=x").status, 0);
    EXPECT_EQ(c.get(srv.root() + "gcm/reg.php").result, "ok");  // no fault matches
}

TEST(Servers, LogsEveryRequest) {
    TempStorage files;
    std::string log = files.dir() + "/requests.log";
    // A space, "&", "=", "/" and a letter outside ASCII would all break or change a query if they
    // were not encoded.
    std::string token = "a b&c=d/é";
    {
        // The block ends the server before the log is read. Both requests must be logged although
        // a fault is set.
        ServerProcess srv({"--log", log, "--fault", "404"});
        ASSERT_TRUE(srv.ok());
        Client c;
        c.get(srv.root() + "gcm/reg.php?id=" + db::url_encode(token) + "&tz=0");
        c.get(srv.voice() + "ru/1.wav");
    }
    std::ifstream in(log);
    std::vector<json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(json::parse(l));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["method"], "GET");
    EXPECT_EQ(lines[0]["path"], "/gcm/reg.php");
    EXPECT_EQ(lines[0]["query"]["id"], token);
    EXPECT_EQ(lines[0]["query"]["tz"], "0");
    // The log keeps the query twice: decoded by name, and raw exactly as it was sent.
    EXPECT_EQ(lines[0]["raw"], "id=" + db::url_encode(token) + "&tz=0");
    EXPECT_EQ(lines[1]["path"], "/num_ogg_loc/ru/1.wav");
    // A request without a query is logged with an empty object, not with null.
    EXPECT_EQ(lines[1]["query"], json::object());
}
