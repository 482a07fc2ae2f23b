// The runner hands every answer to the app a fixed number of frames after its request, so
// a script against the same server replays byte for byte, however fast the machine plays
// frames and however long the server takes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "net/server_process.h"
#include "platform/sim/fixed_delivery_http.h"
#include "platform/sim/scripted_http.h"
#include "platform/wav.h"
#include "support/fixture.h"
#include "support/os.h"

namespace {

using db::FixedDeliveryHttp;

std::vector<std::string> online(const std::string& voice, const std::string& ads) {
    return {"--network", "on", "--platform", "android", "--voice-server", voice, "--ads-server", ads};
}

// The picker opened, the language of its second row chosen and its pack downloaded, then
// the voice mode and a key played in that voice.
constexpr const char* kPackScript =
    "5 goto room_lang\n40 tap 164 264\n190 tap 470 905\n200 tap 96 435\n210 dump\n";

TEST(FixedDelivery, APackDownloadReplaysByteForByte) {
    dbtest::ServerProcess srv;
    ASSERT_TRUE(srv.ok());
    std::string first;
    for (int run = 0; run < 5; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        auto r = dbt::run_sim(kPackScript, online(srv.voice(), srv.root()));
        ASSERT_EQ(r.code, 0) << r.err;
        if (run > 0) {
            EXPECT_EQ(r.text, first);
            continue;
        }
        first = r.text;
        int pack_files = 0;
        for (auto& l : r.events("http_done")) {
            const std::string url = l.value("url", "");
            pack_files += l.value("status", 1) == 0 && url.find("/num_ogg_loc/") != std::string::npos &&
                          url.find(".php") == std::string::npos;
        }
        EXPECT_EQ(pack_files, 10) << r.text.substr(0, 3000);
        auto sounds = r.events("sound");
        ASSERT_FALSE(sounds.empty());
        EXPECT_TRUE(sounds.back().value("file", "").ends_with("/1.wav")) << sounds.back().dump();
    }
}

// A server that holds every list answer back a second (sixty frames' worth), and an ads
// server where nothing listens: each final notification, answer or failure, comes the same
// number of frames after its request.
TEST(FixedDelivery, EveryAnswerAndFailureIsDueAFixedNumberOfFramesAfterItsRequest) {
    dbtest::ServerProcess srv({"--fault", "delay:get_list", "--stall-secs", "1"});
    ASSERT_TRUE(srv.ok());
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(dbt::free_loopback_port()) + "/";
    auto r = dbt::run_sim("5 goto room_lang\n30 dump\n", online(srv.voice(), nowhere));
    ASSERT_EQ(r.code, 0) << r.err;
    std::map<int, int> asked;
    for (auto& l : r.events("http")) asked[l["handle"]] = l["f"];
    int answered = 0, failed = 0;
    for (auto& l : r.events("http_done")) {
        if (l.value("status", 1) > 0) continue;
        SCOPED_TRACE(l.dump());
        ASSERT_TRUE(asked.count(l["handle"]));
        EXPECT_EQ(l["f"].get<int>(), asked[l["handle"]] + FixedDeliveryHttp::kAnswerFrames);
        (l.value("status", 1) == 0 ? answered : failed) += 1;
    }
    EXPECT_GE(answered, 1);  // the list
    EXPECT_GE(failed, dbt::kids_pass() ? 0 : 1);  // the ads start (the kids-store variant asks none)
}

// What the app can see of a download besides its notifications, the file taking its name,
// comes with the final notification too, however early the client had the whole file; one
// cancelled before then leaves nothing behind.
TEST(FixedDelivery, AFileTakesItsNameInTheFrameItsAnswerIsDue) {
    db::SimConfig cfg;
    cfg.fixed_delivery = true;
    cfg.http_factory = [](db::Storage& st) {
        auto h = std::make_unique<db::ScriptedHttp>(st);
        h->answer(".wav", db::wav_bytes(std::vector<int16_t>(400, 1000), 22050));
        return h;
    };
    dbt::App a(cfg);
    a.boot().frames(1);
    db::Storage& st = *a.w->storage;
    const int kept = a.w->http->get_file("http://voice.test/x/0.wav", "x/0.wav");
    const int dropped = a.w->http->get_file("http://voice.test/x/1.wav", "x/1.wav");
    const int asked = a.events("http").back()["f"];
    auto done = [&](int handle) {
        for (auto& l : a.events("http_done"))
            if (l["handle"] == handle && l["status"] == 0) return l["f"].get<int>();
        return -1;
    };
    a.frames(2);  // the client has both whole files by now
    a.w->http->cancel(dropped);
    while (done(kept) < 0 && a.frame() < asked + 20) {
        EXPECT_FALSE(st.exists("x/0.wav")) << "frame " << a.frame();
        a.frames(1);
    }
    EXPECT_EQ(done(kept), asked + db::FixedDeliveryHttp::kAnswerFrames);
    EXPECT_TRUE(st.exists("x/0.wav"));
    EXPECT_EQ(done(dropped), -1);
    std::vector<std::string> left;
    for (auto& e : std::filesystem::directory_iterator(st.path("x")))
        left.push_back("x/" + e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"x/0.wav"}) << "the cancelled one's temporary stays";
}

}  // namespace
