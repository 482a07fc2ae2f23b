// The kids-store variant: every link out past the parental gate, a sum typed on a keypad; no
// banner or house ad asked for or shown; no analytics; no device identifier sent. The
// child's phone itself is the same as in the default variant.
#include <fstream>

#include "ads/obj_ads_push.h"
#include "core/util.h"
#include "net/server_process.h"
#include "parents/obj_pk.h"
#include "parents/obj_letter.h"
#include "parents/obj_other.h"
#include "parents/rateus.h"
#include "parents_support.h"
#include "soak/toddler.h"

#include <cstdio>
#include <tuple>

using namespace db;
using dbt::App;

namespace {

SimConfig variant(bool kids) {
    SimConfig c;
    c.kids_store = kids ? 1 : 0;
    return c;
}

using dbt::answer_gate;
using dbt::open_gate;

// Every link opened comes after a gate passed since the previous link (or since the gate
// that led into the parents' corner, where the links are the corner's own).
void expect_links_behind_the_gate(const std::vector<json>& lines) {
    bool passed = false;
    int links = 0;
    for (auto& l : lines) {
        const std::string ev = l.value("ev", "");
        if (ev == "debug" && l.value("text", "") == "parents check passed") passed = true;
        if (ev == "url") {
            ++links;
            EXPECT_TRUE(passed) << l.dump();
        }
        if (ev == "screen" && l.value("name", "") == "room_main") passed = false;
    }
    EXPECT_GT(links, 0);
}

void open_rating(App& a) {
    write_file(a.g(), "rate.dat", 1);
    a.back().frames(5).back().frames(2);
    ASSERT_NE(a.first<rateusWindow>(), nullptr);
}

}  // namespace

// The kids-store gate: a sum of two two-digit numbers, its three-digit answer typed on the
// gate's own keypad and confirmed. Only the right digits then the tick pass; a wrong answer,
// or a press off the panel, closes it with nothing opened; erasing works as on a phone's
// keypad, the field takes four digits at most; a press on the panel off its keys changes
// nothing.
TEST(KidsStore, TheGateIsASumTypedOnItsOwnKeypad) {
    constexpr int E = obj_checker_pad::k_erase, D = obj_checker_pad::k_done;
    constexpr int kOff = -1, kPanel = -2;  // a press off the panel, one on it off the keys
    struct Case {
        const char* what;
        std::vector<int> presses;  // keys; 100 + i: digit i of the answer; kOff, kPanel
        const char* outcome;       // "passed", "closed" or "open"
        int typed;                 // digits typed while it is still open
    } cases[] = {
        {"the answer, then the tick", {100, 101, 102, D}, "passed", 0},
        {"a wrong digit, then the tick", {100, 101, 103, D}, "closed", 0},
        {"too short", {100, 101, D}, "closed", 0},
        {"the tick alone", {D}, "closed", 0},
        {"a slip erased", {100, 103, E, 101, 102, D}, "passed", 0},
        {"a fourth digit makes it wrong", {100, 101, 102, 103, D}, "closed", 0},
        {"a fifth digit is not taken", {100, 101, 102, 103, 103, E, D}, "passed", 0},
        {"erasing nothing", {E, E, 100}, "open", 1},
        {"a press on the panel off the keys", {100, kPanel, 101}, "open", 2},
        {"a press off the panel", {100, 101, kOff}, "closed", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        App a(variant(true));
        a.boot().frames(5);  // the drawer stands out at start
        auto* gate = dynamic_cast<obj_checker_pad*>(open_gate(a));
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->c, gate->a + gate->b);
        ASSERT_GE(gate->c, 101);
        ASSERT_LE(gate->c, 178);
        const std::string answer = std::to_string(gate->c);
        // A digit of the answer's 3 + 1 in 0..9 that is not digit 2: a wrong third digit.
        auto digit = [&](int i) { return i < 3 ? answer[i] - '0' : (answer[2] - '0' + 1) % 10; };
        for (int p : c.presses) {
            ASSERT_EQ(a.first<obj_checker>(), gate);
            float x, y;
            if (p == kOff) {
                x = 40, y = 100;
            } else if (p == kPanel) {
                x = gate->x + 200, y = gate->y + 20;
            } else {
                std::tie(x, y) = gate->key_centre(p >= 100 ? digit(p - 100) : p);
            }
            a.tap(x, y);
        }
        a.frames(1);
        const std::string outcome = a.room() == Room::room_pk           ? "passed"
                                    : a.g().exists<obj_checker>() ? "open"
                                                                        : "closed";
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(a.has_debug("parents check passed"), outcome == "passed");
        if (outcome == "open") EXPECT_EQ(gate->typed, answer.substr(0, c.typed));
        EXPECT_TRUE(a.events("sound").empty()) << "the gate's keys sound nothing for the child";
    }

    // A grown-up at a keyboard types the answer on the row or the pad and confirms with Enter;
    // a wrong answer typed closes it as a wrong one tapped does. The phone's keys under the
    // gate take none of it.
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "typed right" : "typed wrong");
        App a(variant(true));
        a.boot().frames(5);
        auto* gate = dynamic_cast<obj_checker_pad*>(open_gate(a));
        ASSERT_NE(gate, nullptr);
        std::string typed = std::to_string(right ? gate->c : gate->c + 1) + "\n";
        for (char k : typed) {
            a.w->input->key(k, true);
            a.frames(1);
            a.w->input->key(k, false);
            a.frames(1);
        }
        EXPECT_EQ(a.room() == Room::room_pk, right);
        EXPECT_EQ(a.has_debug("parents check passed"), right);
        EXPECT_FALSE(a.g().exists<obj_checker>());
        EXPECT_TRUE(a.events("sound").empty()) << "no key of the phone rang under the gate";
    }

    // Every sum it asks: 101..178, from two addends of 12..89 that are not tens.
    App a(variant(true));
    a.boot().frames(5);
    auto* gate = dynamic_cast<obj_checker_pad*>(open_gate(a));
    ASSERT_NE(gate, nullptr);
    for (int i = 0; i < 2000; ++i) {
        gate->new_sum();
        ASSERT_EQ(gate->c, gate->a + gate->b);
        ASSERT_TRUE(gate->c >= 101 && gate->c <= 178) << gate->c;
        for (int v : {gate->a, gate->b}) ASSERT_TRUE(v >= 12 && v <= 89 && v % 10 != 0) << v;
    }

    App plain(variant(false));
    plain.boot().frames(5);
    auto* sums = open_gate(plain);
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(sums->kind(), std::string("obj_checker"));  // the default variant's: one sum
    EXPECT_EQ(sums->d.size(), 4u);
}

// Random hands against the gate (the full budgets are bench_gate's: 100,000 tries, 5,000
// two-minute sessions): random taps at an open kids-store gate, a toddler's anywhere or all
// on its panel, pass it at most once in 1,000 tries, and a child alone with the phone reaches
// neither the corner, nor the picker, nor a link. The same hands get through the default
// variant's gate of one sum, which they pass about once in four.
TEST(KidsStore, RandomHandsDoNotGetPastTheGate) {
    const std::string assets = DIALBEE_BINARY_DIR "/assets";
    struct Case {
        bool kids;
        dbs::Taps taps;
        int tries, most;
    } cases[] = {{true, dbs::Taps::toddler, 2000, 2}, {true, dbs::Taps::on_panel, 1000, 1},
                 {false, dbs::Taps::toddler, 400, 400}};
    for (const auto& c : cases) {
        const int passed = dbs::random_gate_tries(11, c.kids, c.taps, c.tries, assets);
        std::printf("%s gate, random taps %s: %d of %d tries passed\n",
                    c.kids ? "kids-store" : "default", c.taps == dbs::Taps::toddler ? "anywhere" : "on it",
                    passed, c.tries);
        EXPECT_LE(passed, c.most);
        if (!c.kids) EXPECT_GT(passed, c.tries / 8);
    }
    int reached_default = 0;
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const dbs::Reached r = dbs::toddler_session(seed, true, 2 * 60 * R, assets);
        EXPECT_EQ(r.frame, -1) << "seed " << seed << " reached " << r.what << " at frame " << r.frame;
        reached_default += dbs::toddler_session(seed, false, 2 * 60 * R, assets).frame >= 0;
    }
    EXPECT_GT(reached_default, 0) << "the same hands pass the default variant's gate";
}

// The rating's five stars and its mail link open only past the gate; a wrong answer leaves
// the dialog as it was, and the app ends only with a way out of it.
TEST(KidsStore, TheRatingsLinksPassTheGateFirst) {
    struct Case {
        const char* what;
        bool comment;  // the send-letter button of the comment window, else five stars
        const char* url;
    } cases[] = {{"five stars", false, "market://details?id=dbg.com.nestlark.dialbee"},
                 {"send a letter", true, "mailto:"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        App a(variant(true));
        a.boot().frames(2);
        open_rating(a);
        if (c.comment) {
            auto* b = a.first<rateusOneToFourButton>();
            a.tap(b->x, b->y);
        }
        Element* button = c.comment ? static_cast<Element*>(a.first<rateusCommentSendLetter>())
                                    : a.first<rateusFiveStarsButton>();
        ASSERT_NE(button, nullptr);
        const float bx = button->x, by = button->y;
        a.tap(bx, by);
        ASSERT_NE(a.first<obj_checker>(), nullptr);
        answer_gate(a, false);
        a.tap(bx, by);  // the gate is gone: the button asks again
        EXPECT_TRUE(a.events("url").empty());
        EXPECT_FALSE(a.g().quit_requested());
        answer_gate(a);
        ASSERT_EQ(a.events("url").size(), 1u);
        EXPECT_EQ(a.events("url")[0]["url"].get<std::string>().rfind(c.url, 0), 0u);
        EXPECT_TRUE(a.g().quit_requested());
        EXPECT_EQ(read_file(a.g(), "rate.dat"), "-1");
        expect_links_behind_the_gate(a.lines());
        EXPECT_TRUE(a.events("analytics").empty());
    }
}

// Against the local servers: the whole run, with pushes, the corner's links and a
// recording, asks for no ads, registers no push token, sends no analytics and no device
// identifier; the default variant, the same way, does them all.
TEST(KidsStore, NoAdsNoAnalyticsNoDeviceIdLeave) {
    for (bool kids : {true, false}) {
        SCOPED_TRACE(kids ? "kids store" : "default");
        dbt::TempDir dir;
        const std::string log = dir.file("requests.log");
        dbtest::ServerProcess srv({"--log", log});
        ASSERT_TRUE(srv.ok());
        SimConfig cfg = variant(kids);
        cfg.storage = dir.file("store");
        cfg.ads_server = srv.root();
        cfg.voice_server = srv.voice();
        cfg.opt.network = true;
        App a(cfg);
        a.boot().frames(5);
        a.w->push->add(PushReport{"register", 1, "", "tok1", ""});
        a.w->push->add(PushReport{"remote", 1, "", "", R"({"sid": 12})"});
        auto requests = [&] {
            std::vector<json> out;
            std::ifstream in(log);
            for (std::string l; std::getline(in, l);) out.push_back(json::parse(l));
            return out;
        };
        auto has = [&](const std::string& path) {
            for (auto& r : requests())
                if (r["path"] == path) return true;
            return false;
        };
        // The default variant registers the push token and reports the message; the
        // kids-store variant sends neither (the token is made once per install).
        if (kids)
            a.frames(3 * R);
        else
            ASSERT_TRUE(a.frames_until([&] { return has("/gcm/reg.php") && has("/gcm/reg_press.php"); }));
        a.frames(R + 5);
        if (a.g().find_any<obj_ads_push>()->house.go == 1) a.tap(0.7f * 576, 0.25f * 1024);  // closed
        a.tap(96, 765);  // the record key: a first recording
        a.frames(10);
        a.g().goto_room(Room::room_main);
        a.frames(2);
        open_gate(a);
        answer_gate(a);
        a.frames(2);
        ASSERT_EQ(a.room(), Room::room_pk);
        a.tap(a.first<obj_letter>()->x, a.first<obj_letter>()->y);
        bool ads = false, aid = false, push = false;
        auto read_requests = [&] {
            ads = aid = push = false;
            for (auto& r : requests()) {
                const std::string path = r["path"];
                for (const char* p : {"adsrv.php", "ads_dat.php", "reg_ads.php", "get_plan.php", ".png"})
                    ads |= path.find(p) != std::string::npos;
                push |= path == "/gcm/reg.php" || path == "/gcm/reg_press.php";
                aid |= r["query"].contains("aid");
            }
            return ads && aid && !a.events("analytics").empty();
        };
        // The default variant's ads exchange is awaited (a loaded machine answers late);
        // the kids-store variant is given the same time in which nothing may leave.
        if (kids)
            a.frames(3 * R);
        else
            a.frames_until(read_requests);
        read_requests();
        bool aid_in_trace = false;
        for (auto& l : a.events("http")) aid_in_trace |= l.value("url", "").find("aid=") != std::string::npos;
        EXPECT_EQ(ads, !kids);
        EXPECT_EQ(push, !kids);
        EXPECT_EQ(aid, !kids);
        EXPECT_EQ(aid_in_trace, !kids);
        EXPECT_EQ(a.events("analytics").empty(), kids);
        EXPECT_EQ(a.events("banner").empty(), kids);
        if (kids) expect_links_behind_the_gate(a.lines());
    }
}

// What the child meets is the same in both variants: the same scripts give the same
// screens, sounds, recordings, messages and ending, with no ads, gate or links involved.
TEST(KidsStore, TheChildsPhoneIsTheSame) {
    const char* scripts[] = {
        "0 tap 96 435\n2 tap 288 435\n4 tap 480 435\n10 tap 288 905\n",  // 1 2 3 and a call
        "5 tap 480 765\n400 tap 480 765\n",                              // the song key
        "5 tap 96 765\n200 tap 288 700\n400 tap 96 765\n",               // record, stop, play
        "5 space\n300 tap 288 512\n",                                    // a message
        "5 tap 470 905\n7 tap 288 545\n",                                // a sound mode, a key
        "1300 dump\n",                                                   // the idle call
        "5 back\n20 back\n",                                             // leaving
    };
    auto child_facing = [](const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (auto& l : lines) {
            const std::string ev = l.value("ev", "");
            if (ev == "screen" || ev == "sound" || ev == "sound_stop" || ev == "gain" ||
                ev == "rec" || ev == "quit" || ev == "dialog")
                out.push_back(l.dump());
        }
        return out;
    };
    for (const char* s : scripts) {
        SCOPED_TRACE(s);
        auto plain = dbt::run_sim(s, {"--frames", "1400"});
        auto kids = dbt::run_sim(s, {"--frames", "1400", "--kids-store"});
        ASSERT_EQ(plain.code, 0);
        ASSERT_EQ(kids.code, 0);
        EXPECT_EQ(child_facing(plain.lines), child_facing(kids.lines));
        EXPECT_TRUE(kids.events("banner").empty());
        EXPECT_TRUE(kids.events("analytics").empty());
    }
}
