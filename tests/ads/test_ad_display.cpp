// The house ad on screen, the banner and push registration.
#include "ads/ads_fixture.h"
#include "ads/banner.h"
#include "core/base_kinds.h"
#include "core/obj_bm_timeout.h"
#include "core/util.h"
#include "phone/obj_dialer.h"
#include <filesystem>

using namespace db;
using namespace dbt;

namespace {
// An app with a stored house ad, ready for action 1.
struct Display : ::testing::Test {
    AdsStarts s;
    std::unique_ptr<App> a;
    void SetUp() override {
        s.server.fail_startup = true;  // no exchange of its own in these starts
        { std::ofstream(s.dir.file("ads.txt")) << R"({"ver":"3","lnk":"market://details?id=x&referrer=y"})"; }
        { std::ofstream(s.dir.file("ad.png"), std::ios::binary) << kPng; }
        a = s.boot();
        a->frames(5);
    }
    void show() {
        ads(*a)->action(obj_ads_push::a_offer_ad);
        a->frames(3 + R);  // armed for 2 frames, then the one-second slide-in
    }
};
}  // namespace

TEST_F(Display, SlidesInThenAPressOpensTheLinkAndResumesEverything) {
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3);
    auto* c = ads(*a);
    EXPECT_EQ(c->house.go, 1);
    EXPECT_EQ(a->first<obj_bg>(), nullptr);  // everything else is suspended
    a->tap(288, 512);                        // during the slide-in: ignored
    EXPECT_EQ(c->house.go, 1);
    // Over black, the picture comes in from the left by 0.8 W in R even steps.
    const float W = 576, H = 1024;
    for (int i = 0; i <= R; ++i) {
        const int drawn = c->house.step;
        a->frames(1);
        const SimGraphics::Call* pic = nullptr;
        bool black = false;
        for (auto& k : a->w->gfx->calls) {
            if (k.op == "rect" && k.alpha == 1 && !pic) black = true;
            if (k.op == "image") pic = &k;
        }
        ASSERT_NE(pic, nullptr);
        EXPECT_TRUE(black);
        EXPECT_FLOAT_EQ(pic->x, -0.6f * W + drawn * 0.8f * W / R) << drawn;
        EXPECT_FLOAT_EQ(pic->y, 0.2f * H);
        EXPECT_FLOAT_EQ(pic->w, 0.6f * W);
        EXPECT_FLOAT_EQ(pic->h, 0.6f * H);
        if (drawn == R) break;
    }
    EXPECT_EQ(c->house.step, R);
    size_t m = a->mark();
    a->tap(288, 512);
    EXPECT_EQ(c->house.go, 0);
    EXPECT_EQ(a->events_since(m, "url").at(0)["url"], "market://details?id=x&referrer=y");
    EXPECT_EQ(a->events_since(m, "analytics").at(0)["name"], "pressed_PLAN");
    EXPECT_NE(a->first<obj_bg>(), nullptr);
}

TEST_F(Display, CloseCornerEdgesAndOutside) {
    const float W = 576, H = 1024;
    struct Case {
        float x, y;
        bool opens;
    } cases[] = {
        {0.5f * W, 0.5f * H, true},    // on the picture
        {0.7f * W, 0.25f * H, false},  // the close corner
        {0.65f * W, 0.25f * H, true},  // the corner's inner edge counts as picture
        {0.7f * W, 0.3f * H, true},
        {0.2f * W, 0.5f * H, false},   // the picture's own edges count as outside
        {0.8f * W, 0.5f * H, false},
        {0.5f * W, 0.2f * H, false},
        {0.5f * W, 0.8f * H, false},
        {10, 10, false},
    };
    for (auto c : cases) {
        show();
        ASSERT_EQ(ads(*a)->house.go, 1);
        size_t m = a->mark();
        a->tap(c.x, c.y);
        EXPECT_EQ(a->events_since(m, "url").size(), c.opens ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(ads(*a)->house.go, 0);
    }
}

// The press that closes the ad resumes the screen behind it but is not delivered there:
// it neither types a digit on the phone nor answers a ringing call (whose slider reads the
// pressing finger's place).
TEST_F(Display, TheClosingPressStaysWithTheAd) {
    struct Case {
        Room room;
        float x, y;
    } cases[] = {
        {Room::room_main, 288, 545},                   // key 5
        {Room::room_incoming, 288 - 576 / 3.5f, 860},  // the answer icon
    };
    for (auto c : cases) {
        a->g().goto_room(c.room);
        a->frames(1);
        show();
        ASSERT_EQ(ads(*a)->house.go, 1);
        size_t m = a->mark();
        a->tap(c.x, c.y);
        EXPECT_EQ(ads(*a)->house.go, 0);
        EXPECT_EQ(a->room(), c.room);
        EXPECT_TRUE(a->events_since(m, "sound").empty()) << room_name(c.room);
        if (auto* d = a->first<obj_dialer>()) EXPECT_EQ(d->str, "");
        if (c.room == Room::room_incoming)
            EXPECT_TRUE(a->w->audio->is_playing_name("snd_incoming"));
    }
}

// A key pressed in the very frame the ad comes up asks for a screen before the ad takes
// the screen: the change is carried out and the ad gives way, so the new screen is live
// and nothing is left suspended.
TEST_F(Display, GivesWayToAScreenAskedForAsItCameUp) {
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(1);
    a->down(0, 288, 905);  // the call key, with no number: the contacts list
    a->frames(1);
    a->up(0);
    a->frames(1);
    EXPECT_EQ(a->room(), Room::room_list);
    EXPECT_EQ(ads(*a)->house.go, 0);
    EXPECT_NE(a->first<obj_bm_timeout>(), nullptr);
    EXPECT_NE(a->first<obj_ads_push>(), nullptr);
    a->tap(40, 960);  // the back button answers
    a->frames(1);
    EXPECT_EQ(a->room(), Room::room_main);
}

TEST_F(Display, OnlyWithinFifteenSecondsOfTheStartOrOfAPause) {
    a->frames(15 * R);
    size_t m = a->mark();
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3);
    EXPECT_EQ(ads(*a)->house.go, 0);
    EXPECT_TRUE(a->events_since(m, "banner").empty());  // the banner is left as it was
    a->w->input->pause();
    a->frames(1);
    show();
    EXPECT_EQ(ads(*a)->house.go, 1);
}

TEST_F(Display, NothingWithoutNetworkOrStoredFiles) {
    a->w->sys->set_network(false);
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3);
    EXPECT_EQ(ads(*a)->house.go, 0);
    a->w->sys->set_network(true);
    std::filesystem::remove(s.dir.file("ads.txt"));
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3);
    EXPECT_EQ(ads(*a)->house.go, 0);
}

TEST(Banner, SizeByDensityAndBannerFreeScreens) {
    struct Case {
        int w, h;
        float dpi;
        int size;
    } cases[] = {{480, 800, 160, 3}, {480, 800, 240, 1}, {468, 800, 160, 1}, {1080, 1920, 480, 1}};
    for (auto c : cases) {
        SimConfig cfg;
        cfg.opt.display = DisplayInfo{c.w, c.h, c.dpi, c.w, c.h};
        App a(cfg);
        a.boot();
        EXPECT_EQ(a.events("banner").at(0)["size"], c.size) << c.w << "@" << c.dpi;
    }
    App a;
    a.boot();
    auto moves = a.events("banner");
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[1]["op"], "move");
    EXPECT_EQ(moves[1]["y"], 0);  // top centre on the main screen
    size_t m = a.mark();
    a.g().goto_room(Room::room_call);
    a.frames(1);
    auto hide = a.events_since(m, "banner");
    ASSERT_EQ(hide.size(), 1u);
    EXPECT_EQ(hide[0]["x"], -1);
    a.frames(R / 2);
    EXPECT_EQ(a.events_since(m, "banner").size(), 2u);  // hidden again half a second later
    EXPECT_TRUE(a.has_debug("called kid_ad(1)"));
}

// Wherever it goes, the banner covers none of the app's own controls: on every screen with
// a banner, no point of it lies on an element that takes presses. Its size in pixels is
// fixed, so a small window (the layout shrunk under it) puts it beside the layout, and a
// screen whose controls start at the top (the picker's flags) leaves it out on a phone. The
// phone screen always has it.
TEST(Banner, NeverCoversTheAppsControls) {
    struct Case {
        int w, h;
        float dpi;
    } cases[] = {{1000, 250, 96}, {800, 200, 96},    {1080, 700, 96},    {400, 711, 96},
                 {1080, 1920, 480}, {480, 800, 160}, {1536, 2048, 264}, {2048, 1536, 264}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "@" + std::to_string(int(c.dpi)));
        SimConfig cfg = default_variant();
        cfg.opt.display = DisplayInfo{c.w, c.h, c.dpi, c.w, c.h};
        App a(cfg);
        a.boot().frames(2);
        for (Room r : {Room::room_main, Room::room_list, Room::room_rec, Room::room_lang,
                       Room::room_pk}) {
            SCOPED_TRACE(room_name(r));
            a.g().goto_room(r);
            a.frames(3);
            auto moves = a.events("banner");
            ASSERT_FALSE(moves.empty());
            const int bx = moves.back()["x"], by = moves.back()["y"];
            if (bx == -1 && by == -1) {
                EXPECT_NE(r, Room::room_main) << "hidden on the phone screen";
                continue;
            }
            // The banner's pixels in layout units, as the port is fitted.
            const View& v = a.g().view;
            const float s = std::min(c.w / v.w, c.h / v.h);
            const float ox = (c.w - v.w * s) / 2, oy = (c.h - v.h * s) / 2;
            auto unit_x = [&](float px) { return v.left + (px - ox) / s; };
            auto unit_y = [&](float py) { return v.top + (py - oy) / s; };
            const float l = unit_x(bx), t = unit_y(by);
            const float rr = unit_x(bx + a.w->platform.banner->width());
            const float b = unit_y(by + a.w->platform.banner->height());
            int hits = 0;
            std::string what;
            for (float y = t; y <= b; y += 4)
                for (float x = l; x <= rr; x += 4)
                    for (Element* e : a.g().snapshot()) {
                        auto* m = dynamic_cast<obj_multitouchable*>(e);
                        if (!m || !m->active || !m->mt_enabled || !m->contains(x, y)) continue;
                        ++hits;
                        what = m->kind();
                    }
            EXPECT_EQ(hits, 0) << "the banner at " << bx << "," << by << " covers " << what;
        }
    }
}

TEST(Banner, DebugModeNeverShowsIt) {
    SimConfig cfg;
    cfg.opt.debug = true;
    App a(cfg);
    a.boot();
    for (auto& b : a.events("banner"))
        if (b["op"] == "move") EXPECT_EQ(b["x"], -1);
}

TEST(Push, RegistrationPerPlatformAndRemoteMessages) {
    struct Case {
        PlatformKind kind;
        const char* must;
        bool rid;
    } cases[] = {
        {PlatformKind::android, "reg.php?id=tok%2B1%2F%3D&tz=Europe%2FBerlin&loc=en_US&aid=sim0device0id&game=com.nestlark.dialbee&test=2", true},
        {PlatformKind::ios, "reg.php?id=tok%2B1%2F%3D&tz=0&loc=en&aid=", false},
        {PlatformKind::windows, "&game=win.com.nestlark.dialbee", false},
    };
    for (auto c : cases) {
        AdsStarts s;
        s.kind = c.kind;
        s.server.fail_startup = true;
        auto a = s.boot();
        a->w->push->add(PushReport{"register", 1, "", "tok+1/=", ""});
        a->frames(2);
        bool sent = false;
        for (auto& u : s.http->requested) sent |= u.find(c.must) != std::string::npos;
        EXPECT_TRUE(sent) << c.must;
        EXPECT_EQ(s.file("rid.dat") == "tok+1/=", c.rid);
        a->w->push->add(PushReport{"register", 0, "no service", "", ""});
        size_t before = s.http->requested.size();
        a->frames(2);
        EXPECT_EQ(s.http->requested.size(), before);
        EXPECT_TRUE(a->has_debug("error=no service"));
        a->w->push->add(PushReport{"remote", 1, "", "", R"({"sid":"m 7"})"});
        a->frames(2);
        EXPECT_NE(s.http->requested.back().find("reg_press.php?sid=m%207&aid="), std::string::npos);
    }
}

TEST(Push, ScriptedRemoteMessageThroughTheRunner) {
    auto r = run_sim("0 push register abc\n3 push remote {\"sid\": 12}\n", {"--network", "on", "--ads-server", "http://127.0.0.1:9/"});
    EXPECT_EQ(r.code, 0) << r.err;
    bool reg = false, press = false;
    for (auto& l : r.events("debug")) {
        std::string t = l["text"];
        reg |= t.rfind("PUSH REG = http://127.0.0.1:9/gcm/reg.php?id=abc&tz=0&loc=en&aid=", 0) == 0;
        press |= t.rfind("PUSH RECEIVED. REG query = http://127.0.0.1:9/gcm/reg_press.php?sid=12&aid=", 0) == 0;
    }
    EXPECT_TRUE(reg);
    EXPECT_TRUE(press);
}

// The close corner shows a close mark, riding in with the picture and standing in the
// corner (0.65..0.8 W, 0.2..0.3 H) once the picture is in place.
TEST_F(Display, TheCloseCornerShowsACloseMark) {
    const float W = 576, H = 1024;
    ads(*a)->action(obj_ads_push::a_offer_ad);
    a->frames(3 + R / 2);
    for (int settled = 0; settled < 2; ++settled) {
        const SimGraphics::Call *pic = nullptr, *mark = nullptr;
        for (auto& k : a->w->gfx->calls) {
            if (k.op == "image") pic = &k;
            if (k.op == "sprite" && k.name == "spr_ad_close") mark = &k;
        }
        ASSERT_NE(pic, nullptr);
        ASSERT_NE(mark, nullptr);
        EXPECT_FLOAT_EQ(mark->x, pic->x + 0.525f * W);
        EXPECT_FLOAT_EQ(mark->y, 0.25f * H);
        a->frames(R);
    }
    const auto& mark_sprite = db::sprite(a->g(), "spr_ad_close");
    EXPECT_LE(mark_sprite.w, 0.15f * W);
    EXPECT_LE(mark_sprite.h, 0.1f * H);
}
