// The parents' corner: its title and two link buttons; the way there through the gate.
#include <cmath>
#include <fstream>

#include "parents/obj_letter.h"
#include "platform/sdl/sdl_system.h"
#include "platform/url.h"
#include "parents/obj_other.h"
#include "parents/obj_pk_title.h"
#include "parents/obj_sw_idle.h"
#include "parents_support.h"

using namespace db;
using dbt::App;

// Through the runner: open the drawer's gate, read the right square from a dump, answer it.
TEST(ParentsCorner, ReachedThroughTheGate) {
    const std::string open = "5 tap 83 509\n7 dump\n";
    auto first = dbt::run_sim(open, {"--no-kids-store"});  // a gate of one sum
    auto gate = dbt::element_of(dbt::state_at(first.lines, 7), "obj_checker");
    ASSERT_FALSE(gate.is_null());
    auto f = gate["fields"];
    int right = -1;
    for (int i = 0; i < 4; ++i)
        if (f["d"][i] == f["c"]) right = i;
    ASSERT_GE(right, 0);
    EXPECT_EQ(f["c"].get<int>(), f["a"].get<int>() + f["b"].get<int>());
    const float x = f["but"][right][0].get<float>() + 29.5f;
    const float y = f["but"][right][1].get<float>() + 29.5f;
    auto run = dbt::run_sim(open + "10 tap " + std::to_string(x) + " " + std::to_string(y) + "\n",
                            {"--no-kids-store"});
    EXPECT_EQ(dbt::names(run.events("analytics")),
              (std::vector<std::string>{"Passed parents check", "Entered_PC"}));
    auto screens = run.events("screen");
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]["name"], "room_pk");
    EXPECT_EQ(screens[1]["f"], 11);

    // A wrong square instead: nothing opens and nothing is sent.
    const int wrong = (right + 1) % 4;
    auto miss = dbt::run_sim(open + "10 tap " + std::to_string(f["but"][wrong][0].get<float>() + 29.5f) +
                                 " " + std::to_string(y) + "\n12 dump\n",
                             {"--no-kids-store"});
    EXPECT_TRUE(miss.events("analytics").empty());
    EXPECT_EQ(miss.events("screen").size(), 1u);
    EXPECT_TRUE(dbt::element_of(dbt::state_at(miss.lines, 12), "obj_checker").is_null());
}

TEST(ParentsCorner, ButtonsOpenTheirLinks) {
    App a(dbt::default_variant());  // its analytics
    a.boot().frames(1);
    a.g().goto_room(Room::room_pk);
    a.frames(2);
    auto* other = a.first<obj_other>();
    auto* letter = a.first<obj_letter>();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(letter, nullptr);
    ASSERT_NE(a.first<obj_pk_title>(), nullptr);
    EXPECT_EQ(other->frame_index(), 0);

    size_t m = a.mark();
    a.down(0, other->x, other->y).frames(1);
    EXPECT_TRUE(a.events_since(m, "url").empty());  // the other-apps button acts on release
    a.up(0).frames(1);
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              std::vector<std::string>{"Pressed_other_games"});
    EXPECT_EQ(dbt::names(a.events_since(m, "url"), "url"),
              std::vector<std::string>{a.g().settings.other_apps_url});

    m = a.mark();
    a.down(0, letter->x, letter->y).frames(1);  // the letter acts on press
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              std::vector<std::string>{"Pressed_send_letter"});
    // The letter starts with what the app keeps and sends, and how to remove it.
    auto urls = dbt::names(a.events_since(m, "url"), "url");
    ASSERT_EQ(urls.size(), 1u);
    const std::string head = "mailto:" + a.g().settings.support_mail + "?body=";
    ASSERT_EQ(urls[0].rfind(head, 0), 0u) << urls[0];
    EXPECT_NE(urls[0].find(url_encode(privacy_note(a.g()).substr(0, 20))), std::string::npos);
    EXPECT_TRUE(SdlSystem::url_allowed(urls[0]));
    a.up(0).frames(1);
    EXPECT_EQ(a.room(), Room::room_pk);

    a.back().frames(1);
    EXPECT_EQ(a.room(), Room::room_main);
}

// By the device's language, as every text for grown-ups: the voice language the child
// hears does not change what the parent reads.
TEST(ParentsCorner, PicturesFollowTheDeviceLanguage) {
    struct Case {
        const char* device;
        const char* voices;
    } cases[] = {{"ru", "en"}, {"ru", "de"}, {"de", "ru"}, {"en", "ru"}};
    for (auto [device, voices] : cases) {
        SimConfig cfg;
        cfg.opt.lang = device;
        App a(cfg);
        a.boot().frames(1);
        a.app().current_mod = voices;
        a.g().goto_room(Room::room_pk);
        a.frames(1);
        const std::string code = device;
        const int want = code == "ru" ? 1 : 0;
        EXPECT_EQ(a.first<obj_other>()->frame_index(), want) << code;
        EXPECT_EQ(a.first<obj_letter>()->frame_index(), want) << code;
        EXPECT_EQ(a.first<obj_pk_title>()->text, want ? "Для родителей" : "For parents");
    }
}

// The parents' switch, through the runner over one storage folder: on at first; switched
// off, it is kept in "mod.ini" and the phone left alone brings nothing; switched on again,
// the idle call comes back.
TEST(ParentsCorner, SwitchForTheIdleCalls) {
    dbt::TempDir d;
    auto run = [&](const std::string& script) {
        return dbt::run_sim(script, {"--storage", d.path(), "--frames", "1500"});
    };
    auto switch_of = [](const dbt::SimRun& r, int f) {
        return dbt::element_of(dbt::state_at(r.lines, f), "obj_sw_idle");
    };
    auto later_screens = [](const dbt::SimRun& r) {
        auto s = r.events("screen");
        std::vector<std::string> out;
        for (size_t i = 1; i < s.size(); ++i) out.push_back(s[i]["name"]);
        return out;
    };
    const std::string corner = "2 goto room_pk\n5 dump\n";
    auto first = run(corner);
    auto sw = switch_of(first, 5);
    ASSERT_FALSE(sw.is_null());
    EXPECT_EQ(sw["fields"]["on"], 1);
    EXPECT_EQ(sw["frame"], 1);
    const std::string press = "10 tap " + std::to_string(sw["x"].get<float>()) + " " +
                              std::to_string(sw["y"].get<float>()) + "\n12 dump\n";

    auto off = run(corner + press + "20 back\n");
    EXPECT_EQ(switch_of(off, 12)["fields"]["on"], 0);
    EXPECT_EQ(switch_of(off, 12)["frame"], 0);
    std::string stored;
    {
        // Closed before the next run: on Windows an open file cannot be replaced.
        std::ifstream ini(d.file("mod.ini"));
        stored.assign(std::istreambuf_iterator<char>(ini), {});
    }
    EXPECT_NE(stored.find("idle=\"0\""), std::string::npos) << stored;
    EXPECT_EQ(later_screens(off), (std::vector<std::string>{"room_pk", "room_main"}));

    auto quiet = run("1400 dump\n");  // a later start, left alone for 23 seconds
    EXPECT_EQ(later_screens(quiet), std::vector<std::string>{});
    EXPECT_EQ(dbt::element_of(dbt::state_at(quiet.lines, 1400), "obj_dialer")["fields"]["idle_calls"], 0);

    auto on = run(corner + press + "20 back\n");
    EXPECT_EQ(switch_of(on, 12)["fields"]["on"], 1);
    EXPECT_EQ(later_screens(on).size(), 3u);  // the corner, the phone, and a call or message
}

// The volume switch, through the runner over one storage folder: normal at first; switched
// to quiet, every sound plays 12 dB softer at once and from every later start; switched back,
// as made. A stored value that is not 1 reads as normal.
TEST(ParentsCorner, SwitchForTheVolume) {
    dbt::TempDir d;
    auto run = [&](const std::string& script) {
        return dbt::run_sim(script, {"--storage", d.path(), "--frames", "30"});
    };
    auto volumes = [](const dbt::SimRun& r) {
        std::vector<std::pair<int, float>> out;
        for (auto& l : r.events("volume")) out.emplace_back(l["f"].get<int>(), l["gain"].get<float>());
        return out;
    };
    const float quiet = std::pow(10.0f, -12.0f / 20);
    const std::string corner = "2 goto room_pk\n5 dump\n";
    auto first = run(corner);
    auto sw = dbt::element_of(dbt::state_at(first.lines, 5), "obj_sw_volume");
    ASSERT_FALSE(sw.is_null());
    EXPECT_EQ(sw["fields"]["on"], 1);
    EXPECT_TRUE(volumes(first).empty()) << "as made";
    const std::string press = "10 tap " + std::to_string(sw["x"].get<float>()) + " " +
                              std::to_string(sw["y"].get<float>()) + "\n12 dump\n";

    auto down = run(corner + press + "20 back\n");
    ASSERT_EQ(volumes(down).size(), 1u);
    EXPECT_EQ(volumes(down)[0].first, 10);
    EXPECT_NEAR(volumes(down)[0].second, quiet, 1e-4);
    EXPECT_EQ(dbt::element_of(dbt::state_at(down.lines, 12), "obj_sw_volume")["fields"]["on"], 0);
    {
        std::ifstream ini(d.file("mod.ini"));
        std::string stored(std::istreambuf_iterator<char>(ini), {});
        EXPECT_NE(stored.find("quiet=\"1\""), std::string::npos) << stored;
    }
    auto later = run("5 tap 288 545\n");  // a later start: quiet from its first frame
    ASSERT_EQ(volumes(later).size(), 1u);
    EXPECT_EQ(volumes(later)[0].first, 0);
    EXPECT_NEAR(volumes(later)[0].second, quiet, 1e-4);

    auto up = run(corner + press);
    ASSERT_EQ(volumes(up).size(), 2u);
    EXPECT_EQ(volumes(up)[1], (std::pair<int, float>{10, 1.0f}));

    for (const char* damaged : {"2", "x", "-1"}) {
        { std::ofstream(d.file("mod.ini")) << "[main]\nquiet=\"" << damaged << "\"\n"; }
        EXPECT_TRUE(volumes(run("5 dump\n")).empty()) << damaged;
    }
}

// Their labels and states, in the device's language.
TEST(ParentsCorner, SwitchLabelFollowsTheDeviceLanguage) {
    for (const char* lang : {"ru", "en"}) {
        SimConfig cfg;
        cfg.opt.lang = lang;
        App a(cfg);
        a.boot().frames(1);
        a.g().goto_room(Room::room_pk);
        a.frames(2);
        std::vector<std::string> t;
        for (auto& c : a.w->gfx->calls)
            if (c.op == "text") t.push_back(c.name);
        const bool ru = std::string(lang) == "ru";
        for (const char* want : {ru ? "Звонки и сообщения," : "Calls and messages when",
                                 ru ? "когда телефон лежит без дела" : "the phone is left alone",
                                 ru ? "Вкл." : "On", ru ? "Громкость звуков" : "Sound volume",
                                 ru ? "Обычная" : "Normal"})
            EXPECT_NE(std::find(t.begin(), t.end(), want), t.end()) << want;
    }
}

// The privacy note names what is kept and sent, analytics included, in the device's
// language; the kids-store variant's says that nothing but the voice-pack requests is sent.
TEST(ParentsCorner, PrivacyNoteByLanguageAndVariant) {
    struct Case {
        const char* lang;
        int kids;
        std::vector<const char*> has, lacks;
    } cases[] = {
        {"en", 0, {"voice language", "names of the voice-pack files", "device identifier", "locale",
                   "time zone", "push notification token", "its number", "analytics service",
                   "delete its data folder"},
         {"Nothing else"}},
        {"en", 1, {"voice language", "no push notification token or device identifier is sent",
                   "no usage analytics"},
         {"time zone", "analytics service", "the app's name"}},
        {"ru", 0, {"язык голоса", "идентификатор устройства", "часовым поясом", "метка для уведомлений",
                   "аналитики:", "удалите данные"},
         {"не отправляются"}},
        {"ru", 1, {"язык голоса", "идентификатор устройства не отправляются", "аналитики нет"},
         {"часовым поясом", "название приложения"}},
    };
    for (auto& c : cases) {
        SimConfig cfg;
        cfg.opt.lang = c.lang;
        cfg.kids_store = c.kids;
        App a(cfg);
        a.boot();
        const std::string note = privacy_note(a.g());
        for (auto* h : c.has) EXPECT_NE(note.find(h), std::string::npos) << c.lang << c.kids << h;
        for (auto* l : c.lacks) EXPECT_EQ(note.find(l), std::string::npos) << c.lang << c.kids << l;
    }
}
