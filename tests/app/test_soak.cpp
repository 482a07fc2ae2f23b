// Soak: random but seeded input (taps, drags, several fingers, back and space keys, pause,
// network changes, pushes, screen jumps) over the whole app, with every server answering
// from a table so each seed replays exactly. After every frame the app must be on a real
// screen with its dispatcher, and no ring may sound off its call screens; afterwards back
// keys and taps must bring it home.
#include <random>
#include <string>

#include "core/base_kinds.h"
#include "core/game.h"
#include "phone/obj_dialer.h"
#include "platform/sim/scripted_http.h"
#include "platform/wav.h"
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

// Where a toddler's fingers land most: the keys, the call and mode keys, the drawer.
const float kSpots[][2] = {{96, 435},  {288, 435}, {480, 435}, {96, 545},  {288, 545},
                           {480, 545}, {96, 655},  {288, 655}, {480, 655}, {96, 765},
                           {288, 765}, {480, 765}, {288, 905}, {470, 905}, {11, 404},
                           {-69, 509}, {-69, 662}, {288, 860}, {40, 960},  {288, 512}};

struct Soak {
    explicit Soak(unsigned seed) : rng(seed), seed(seed) { a = boot_world(seed, dir.path(), true); }

    dbt::TempDir dir;
    std::mt19937 rng;
    unsigned seed;
    std::unique_ptr<dbt::App> a;
    bool network = true;
    int held_until[5] = {-1, -1, -1, -1, -1};  // frame a held finger goes up, -1 = not down
    int restarts = 0;

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    void spot(float& x, float& y) {
        if (pick(3) == 0) {
            x = coord(-80, 656);
            y = coord(-80, 1104);
        } else {
            const auto& s = kSpots[pick(std::size(kSpots))];
            x = s[0] + coord(-30, 30);
            y = s[1] + coord(-30, 30);
        }
    }

    void finger_down(int f, int hold) {
        float x, y;
        spot(x, y);
        a->down(f, x, y);
        held_until[f] = a->frame() + hold;
    }

    // One frame's worth of random input, then the frame.
    void step() {
        int now = a->frame();
        for (int f = 0; f < 5; ++f) {
            if (held_until[f] < 0) continue;
            if (now >= held_until[f]) {
                a->up(f);
                held_until[f] = -1;
            } else if (pick(4) == 0) {  // a drag
                float x, y;
                spot(x, y);
                a->move(f, x, y);
            }
        }
        int r = pick(1000);
        if (r < 90) {
            int f = pick(5);
            if (held_until[f] < 0) finger_down(f, 1 + (pick(8) == 0 ? pick(90) : pick(3)));
        } else if (r < 110) {  // a hand on the keypad
            int n = 2 + pick(4);
            for (int f = 0; f < n; ++f)
                if (held_until[f] < 0) finger_down(f, 1 + pick(20));
        } else if (r < 118) {
            a->back();
        } else if (r < 120) {
            a->space();
        } else if (r < 122) {
            a->w->input->pause();
        } else if (r < 127) {
            network = !network;
            a->w->sys->set_network(network);
        } else if (r < 130) {
            a->g().goto_room(static_cast<Room>(1 + pick(db::kRooms)));
        } else if (r < 131) {
            db::PushReport p;
            p.kind = pick(2) ? "remote" : "register";
            p.token = "tok" + std::to_string(pick(100));
            p.data = pick(2) ? R"({"sid": 12})" : "{not json";
            a->w->push->add(p);
        } else if (r < 133) {
            a->w->rec->next_length(coord(0, 12));
        }
        a->frames(1);
    }

    void check() {
        auto& g = a->g();
        int n = g.room_number();
        ASSERT_TRUE(n >= 1 && n <= db::kRooms) << "seed " << seed << " frame " << a->frame();
        // Overlays suspend the dispatcher but never remove it.
        ASSERT_NE(g.find_any<db::obj_multy>(), nullptr) << db::room_name(g.room());
        ASSERT_NE(g.find_any<db::obj_bg>(), nullptr) << db::room_name(g.room());
        Room room = g.room();
        auto& st = g.app;
        ASSERT_TRUE(st.snd_mode >= 0 && st.snd_mode <= 2) << st.snd_mode;
        ASSERT_TRUE(st.call_id >= 0 && st.call_id < 18) << st.call_id;
        ASSERT_EQ(st.phones.size(), 18u);
        if (auto* d = g.find_any<db::obj_dialer>()) {
            ASSERT_LE(d->str.size(), 6u) << d->str;
            ASSERT_EQ(d->str.find_first_not_of("0123456789"), std::string::npos) << d->str;
        }
        ASSERT_LT(g.snapshot().size(), 120u) << "elements pile up on " << db::room_name(room);
        ASSERT_LE(a->w->audio->streams_open(), 12) << "streams pile up";
        if (room != Room::room_main)
            for (auto& [h, v] : a->w->audio->voices())
                ASSERT_EQ(v.name.rfind("snd_song", 0), std::string::npos)
                    << v.name << " plays on " << db::room_name(room) << ", seed " << seed;
        if (room != Room::room_call && room != Room::room_incoming)
            for (auto& [h, v] : a->w->audio->voices())
                ASSERT_FALSE(v.loop) << v.name << " loops on " << db::room_name(room) << ", seed "
                                     << seed << " frame " << a->frame();
    }

    void restart_if_quit() {
        if (!a->g().quit_requested()) return;
        ++restarts;
        a.reset();
        a = boot_world(seed + 100 * restarts, dir.path(), network);
        for (int& h : held_until) h = -1;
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
        for (int f = 0; f < 5; ++f)
            if (s.held_until[f] >= 0) s.a->up(f);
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
