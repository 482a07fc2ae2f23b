// Soak: random but seeded input (taps, drags and flings of several fingers, back and space
// keys, pause, network changes, pushes, screen jumps) over the whole app, with every server
// answering from a table so each seed replays exactly. After every frame the app's
// invariants hold (soak/invariants.h); afterwards back keys and taps must bring it home.
// ./dev soak runs the same against the local servers for a million frames.
#include <string>

#include "core/base_kinds.h"
#include "core/game.h"
#include "phone/obj_dialer.h"
#include "platform/sim/scripted_http.h"
#include "platform/wav.h"
#include "soak/invariants.h"
#include "soak/monkey.h"
#include "support/fixture.h"

namespace {

using db::Room;

std::string pack_wav() {
    std::vector<int16_t> s(2205, 1000);
    return db::wav_bytes(s, 22050);
}

std::unique_ptr<dbt::App> boot_world(unsigned seed, const std::string& storage, bool network) {
    db::SimConfig cfg;
    cfg.seed = seed;
    cfg.storage = storage;
    cfg.opt.network = network;
    cfg.opt.kind = seed % 2 ? db::PlatformKind::android : db::PlatformKind::windows;
    cfg.voice_server = "http://voice.test/num_ogg_loc/";
    cfg.ads_server = "http://ads.test/";
    cfg.http_factory = [](db::Storage& st) {
        auto h = std::make_unique<db::ScriptedHttp>(st);
        std::string files = R"(["f","0.wav","1.wav","2.wav","3.wav","4.wav","5.wav","6.wav","7.wav","8.wav","9.wav"])";
        h->answer("get_list.php",
                  R"([[1,"English","en"],[2,"Español","es"],[3,"Deutsch","de"],)" + files + "]");
        h->answer("set_loc.php", "ok");
        h->answer("num_ogg_loc/es/", pack_wav());
        h->answer("num_ogg_loc/de/", "not found", 404);
        h->answer("adsrv.php", "http://ads.test/ads1");
        h->answer("ads1/ads_dat.php",
                  R"({"ver":"3","lnk":"market://details?id=com.nestlark.other","fil":"house.png"})");
        h->answer("house.png", dbt::kTinyPng);
        h->answer("reg", "ok");
        return h;
    };
    auto a = std::make_unique<dbt::App>(cfg);
    a->boot();
    return a;
}

struct Soak {
    explicit Soak(unsigned seed) : monkey(seed), seed(seed) { a = boot_world(seed, dir.path(), true); }

    dbt::TempDir dir;
    dbs::Monkey monkey;
    unsigned seed;
    std::unique_ptr<dbt::App> a;
    int restarts = 0;

    void step() {
        monkey.step(*a->w);
        quiet.before_frame(*a->w);
        a->frames(1);
    }

    void check() {
        ASSERT_EQ(dbs::check_invariants(*a->w), "")
            << "seed " << seed << " frame " << a->frame() << " start " << restarts;
        ASSERT_EQ(quiet.after_frame(*a->w), "") << "seed " << seed << " start " << restarts;
    }
    dbs::QuietCheck quiet;

    void restart_if_quit() {
        if (!a->g().quit_requested()) return;
        ++restarts;
        a.reset();
        a = boot_world(seed + 100 * restarts, dir.path(), monkey.network);
        monkey.forget_fingers();
        quiet = dbs::QuietCheck{};
    }
};

TEST(Soak, RandomInputKeepsTheAppOnAScreenAndLetsItGoHome) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        Soak s(seed);
        for (int i = 0; i < 2400; ++i) {
            s.step();
            ASSERT_NO_FATAL_FAILURE(s.check());
            s.restart_if_quit();
        }
        // Hands off; a grown-up presses back and taps the middle now and then. Every screen
        // has a way home from there within a minute.
        s.monkey.hands_off(*s.a->w);
        bool home = false;
        for (int i = 0; i < 60 * db::R && !home; ++i) {
            if (i % 120 == 60) s.a->back();
            if (i % 120 == 0) s.a->down(0, 288, 512);
            if (i % 120 == 1) s.a->up(0);
            s.a->frames(1);
            ASSERT_NO_FATAL_FAILURE(s.check());
            home = s.a->g().quit_requested() || s.a->room() == Room::room_main;
        }
        EXPECT_TRUE(home) << "seed " << seed << " stuck on " << db::room_name(s.a->room());
    }
}

}  // namespace
