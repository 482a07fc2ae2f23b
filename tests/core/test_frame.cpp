// The frame: stage order, timers, screen changes, element lifetime, trace stamps.
#include <nlohmann/json.hpp>

#include "core/base_kinds.h"
#include "core/fields_json.h"
#include "core/obj_bm_timeout.h"
#include "core/ref.h"
#include "core/util.h"
#include "langpacks/obj_btn_get_list.h"
#include "langpacks/obj_streams.h"
#include "platform/sim/scripted_http.h"
#include "platform/traced.h"
#include "support/fixture.h"

using namespace db;
using dbt::App;

namespace {

// The log now being written to, or null when nothing should be recorded. It points at a string
// list owned by the running test, so each test that sets it puts it back to null before that list
// is gone.
std::vector<std::string>* g_log = nullptr;

// Writes every handler it gets into the log.
class probe : public obj_multitouchable {
public:
    // Opens each log entry, as in "p:update", which is how entries of several probes in one log
    // are told apart.
    DB_KIND(probe)
    std::string tag = "p";
    // Const because draw() is const and logs through it too.
    void note(const std::string& h) const {
        if (g_log) g_log->push_back(tag + ":" + h);
    }
    // The base handler runs first, then the sprite is set, so the probe has a picture whatever the
    // base did.
    void on_create() override {
        obj_multitouchable::on_create();
        set_sprite("spr_back");
    }
    void on_begin_frame() override { note("begin"); }
    void on_timer(int n) override { note("timer" + std::to_string(n)); }
    void on_back() override { note("back"); }
    void on_press() override { note("press" + std::to_string(press_by)); }
    void on_release() override { note("release" + std::to_string(press_by)); }
    void on_press_any() override { note("press_any" + std::to_string(gpress_by)); }
    void on_release_any() override { note("release_any" + std::to_string(gpress_by)); }
    void on_update() override { note("update"); }
    void on_end_update() override { note("end"); }
    // Draws nothing; the log entry is the only trace that the draw stage reached this element.
    void draw() const override { note("draw"); }
    void on_screen_leave() override { note("leave"); }
};

// Booted app plus a log for its probes. The log is declared before the app, so it is destroyed
// after it, and SetUp attaches it before booting.
struct Frame : ::testing::Test {
    std::vector<std::string> log;
    App a;
    void SetUp() override {
        g_log = &log;
        a.boot();
    }
    void TearDown() override { g_log = nullptr; }
    // The tag is assigned only once create() has returned, so anything logged while the element is
    // being created would still carry the default "p". The default place is far outside the
    // screen.
    probe* make(const std::string& tag, float x = -5000, float y = -5000) {
        auto* p = a.g().create<probe>(x, y);
        p->tag = tag;
        return p;
    }
};

}  // namespace

TEST_F(Frame, StartsOnMainWithTheAppStateFilled) {
    auto screens = a.events("screen");
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]["name"], "room_main");
    EXPECT_EQ(screens[0]["f"], 0);
    EXPECT_EQ(a.app().phones, phone_book());
    EXPECT_EQ(a.app().phones.size(), 18u);
    EXPECT_EQ(a.app().numb, "-1");
    EXPECT_EQ(a.app().cnt, -1);
    EXPECT_EQ(a.app().snd_mode, 0);
    EXPECT_EQ(a.app().langx, -96);
    EXPECT_EQ(a.app().langy, 64);
    EXPECT_EQ(a.app().scale, 1);
    EXPECT_EQ(a.app().font.name(), "spr_font_dialer");
    EXPECT_EQ(a.app().font2.name(), "spr_font_list");
}

// The timer is set to 1 and the back press is queued beforehand, so a single frame has something
// to run in each of the six stages compared.
TEST_F(Frame, StagesRunInOrder) {
    make("p")->set_timer(0, 1);
    a.back();
    a.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"p:begin", "p:timer0", "p:back", "p:update", "p:end",
                                             "p:draw"}));
}

TEST_F(Frame, HandlersOfAStageFollowElementOrder) {
    make("a");
    make("b");
    a.frames(1);
    // The log also holds the other stages' entries; keeping just the updates compares the order
    // within one stage.
    std::vector<std::string> updates;
    for (auto& l : log)
        if (l.find("update") != std::string::npos) updates.push_back(l);
    EXPECT_EQ(updates, (std::vector<std::string>{"a:update", "b:update"}));
}

TEST_F(Frame, TimerCounts) {
    // count -> frames run until it fires (the frame it fires in, counting from 1)
    struct Case {
        // May be fractional, zero or negative: 2.2 fires in frame 3, as 3 does, while 0.5, 0 and
        // -3 all fire in frame 1.
        double count;
        int fires_in;
    } cases[] = {{1, 1}, {0, 1}, {-3, 1}, {2.2, 3}, {3, 3}, {0.5, 1}};
    for (auto c : cases) {
        // Each case uses the same tag, so a "t:timer4" left from the case before would be taken
        // for this one's firing in frame 1.
        log.clear();
        auto* p = make("t");
        p->set_timer(4, c.count);
        int fired = 0;
        // Stops at the frame that fired. If five frames pass without it, fired stays 0, which
        // matches no case.
        for (int i = 1; i <= 5 && !fired; ++i) {
            a.frames(1);
            for (auto& l : log)
                if (l == "t:timer4") fired = i;
        }
        EXPECT_EQ(fired, c.fires_in) << "count " << c.count;
        a.g().destroy(p);
    }
}

TEST_F(Frame, TimerSetInItsOwnHandlerCountsFromTheNextFrame) {
    // Rearms its own timer once, from inside the handler, with a count of 2; the second firing
    // leaves it unset so the test ends with exactly two.
    struct again : probe {
        int fired = 0;
        void on_timer(int n) override {
            ++fired;
            if (fired == 1) set_timer(n, 2);
        }
    };
    auto* e = a.g().create<again>(-5000, -5000);
    e->set_timer(1, 1);
    a.frames(1);
    EXPECT_EQ(e->fired, 1);
    // Still the full 2 after the frame that set it: that frame takes nothing off the new count.
    // The next frame passes without firing and the one after it fires.
    EXPECT_EQ(e->timer_left(1), 2);
    a.frames(1);
    EXPECT_EQ(e->fired, 1);
    a.frames(1);
    EXPECT_EQ(e->fired, 2);
}

TEST_F(Frame, SuspendedElementsRunNothingAndAreNotFound) {
    auto* p = make("s");
    p->set_timer(0, 1);
    // With null there is no exception, so every element is suspended, the probe included.
    a.g().suspend_all_but(nullptr);
    a.frames(3);
    EXPECT_TRUE(log.empty());
    // The probe still exists here; first() passes over it because it is suspended.
    EXPECT_EQ(a.g().first<probe>(), nullptr);
    a.g().resume_all();
    a.frames(1);
    // The timer had one frame to go when it was suspended. Three suspended frames neither fired
    // nor lost it, and it fires in the first frame after the resume.
    EXPECT_NE(std::find(log.begin(), log.end(), "s:timer0"), log.end());
}

TEST_F(Frame, LastScreenRequestOfAFrameWinsAndIsStampedNextFrame) {
    a.frames(2);
    int f = a.frame();
    // Both requests are made before the same frame; the second replaces the first.
    a.g().goto_room(Room::room_list);
    a.g().goto_room(Room::room_pk);
    EXPECT_EQ(a.room(), Room::room_main);  // carried out only after the frame
    a.frames(1);
    EXPECT_EQ(a.room(), Room::room_pk);
    auto screens = a.events("screen");
    // The start on room_main and the change to room_pk. A third event would mean that room_list
    // had been entered on the way.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[1]["name"], "room_pk");
    EXPECT_EQ(screens[1]["f"], f + 1);
}

TEST_F(Frame, LeavingRemovesScreenElementsAfterTheirLeaveHandler) {
    make("x");
    a.g().goto_room(Room::room_list);
    a.frames(1);
    EXPECT_NE(std::find(log.begin(), log.end(), "x:leave"), log.end());
    // The leave entry was logged and the element is gone, both within the frame that carried out
    // the change.
    EXPECT_EQ(a.g().first<probe>(), nullptr);
    EXPECT_NE(a.g().find_any<obj_bm_timeout>(), nullptr);  // outlives screens
}

TEST_F(Frame, ElementMadeDuringAStageJoinsFromTheNextStage) {
    // Creates one probe from within its own update. The pointer doubles as the "already done"
    // mark, so later updates make no more.
    struct maker : probe {
        probe* made = nullptr;
        void on_update() override {
            if (!made) {
                made = g().create<probe>(-5000, -5000);
                // Set right after creation, within the same handler, so the stages that follow
                // already log under "new".
                made->tag = "new";
            }
        }
    };
    a.g().create<maker>(-5000, -5000)->tag = "m";
    a.frames(1);
    // The new element missed this frame's updates but is drawn (a later stage).
    EXPECT_EQ(std::find(log.begin(), log.end(), "new:update"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "new:end"), log.end());
}

TEST_F(Frame, RemovedElementIsFreedSafelyAfterTheFrame) {
    // Removes its victim in the middle of the update stage, then clears the pointer so that a
    // later update does not destroy it again.
    struct killer : probe {
        probe* victim = nullptr;
        void on_update() override {
            if (victim) g().destroy(victim);
            victim = nullptr;
        }
    };
    // Has to be created before the victim: updates follow element order, so the killer's comes
    // first and the victim's is still due when it is removed.
    auto* k = a.g().create<killer>(-5000, -5000);
    k->tag = "k";
    auto* v = make("v");
    k->victim = v;
    a.frames(1);
    EXPECT_EQ(std::find(log.begin(), log.end(), "v:update"), log.end());
    // The one left is the killer, which counts as a probe because it derives from it.
    EXPECT_EQ(a.g().count<probe>(), 1);
}

TEST_F(Frame, DumpListsAppFieldsAndActiveElements) {
    auto st = a.g().state_json();
    EXPECT_EQ(st["screen"], "room_main");
    for (const char* k : {"current_mod", "snd_mode", "phones", "call_id", "numb", "cnt", "animal",
                          "font", "font2", "scale", "langx", "langy", "srv", "to_load", "dl_all",
                          "error", "last_err", "ad", "no14"})
        EXPECT_TRUE(st["app"].contains(k)) << k;
    ASSERT_FALSE(st["elements"].empty());
    // Elements are listed in order, and the first one on the main screen is this kind.
    EXPECT_EQ(st["elements"][0]["kind"], "obj_multy");
    for (const char* k : {"kind", "x", "y", "frame", "angle", "xscale", "yscale", "alpha", "fields"})
        EXPECT_TRUE(st["elements"][0].contains(k)) << k;
}

namespace {

// A kind with every sort of field a kind shows.
class every_field : public Element {
public:
    DB_KIND(every_field)
    int i = -3;
    // One past 2^53 in size, which a double cannot hold: passing through one would turn the final
    // 3 into a 2.
    long long big = -9007199254740993;
    // The largest 64-bit unsigned value; treated as signed it would come out as -1.
    unsigned long long u = 18446744073709551615ull;
    float fl = 0.1f;  // a float's 0.100000001490116...
    double d = 2.5e-7;
    bool b = true;
    // Non-ASCII letters and quotes together: the state line keeps the letters as they are and
    // escapes only the quotes.
    std::string s = "ключ \"q\"";
    bool flags[3] = {true, false, true};
    std::vector<std::array<float, 2>> corners{{1.5f, -2}};
    std::vector<std::string> texts{"a", ""};
    // An empty reference is written as -1, a set one as the serial of the element it refers to.
    Ref<> none, self;
    void draw() const override {}
    DB_FIELDS(i, big, u, fl, d, b, s, flags, corners, texts, none, self)
};

// An element's fields as the state line writes them.
std::string fields_text(const Element& e) {
    // The sink fills the object by reference as fields() walks the members. The 0 given to
    // trace_text comes out as the leading "f", ahead of the sorted field names.
    json fields;
    JsonFieldSink sink(fields);
    e.fields(sink);
    return trace_text(0, fields);
}

}  // namespace

// What a kind shows reaches the state line as JSON would hold the members themselves:
// whole numbers whole (unsigned ones too), floats as the doubles they convert to, lists in
// order, records of the app's own kinds as lists of their members, and a decoded answer as
// it was decoded; the fields in the order of their names.
TEST_F(Frame, DumpWritesEveryFieldAsItsValue) {
    auto* e = a.g().create<every_field>(-5000, -5000);
    // Can only be set once the element exists. Its serial is given out at run time, so the
    // expected text is put together around it.
    e->self = Ref<>(e);
    const std::string self = std::to_string(e->serial);
    EXPECT_EQ(fields_text(*e),
              R"({"f":0,"b":true,"big":-9007199254740993,"corners":[[1.5,-2.0]],"d":2.5e-07,)"
              R"("fl":0.1,"flags":[true,false,true],"i":-3,"none":-1,"s":"ключ \"q\"","self":)" +
                  self + R"(,"texts":["a",""],"u":18446744073709551615})");

    // The returned handle is text, hence the quotes around it in the expected record; the 5 and
    // the 3 passed here are the record's first and last values.
    const std::string handle = run_timeout(a.g(), 5, 3);
    EXPECT_EQ(fields_text(*a.g().find_any<obj_bm_timeout>()),
              R"({"f":0,"list":[[5,")" + handle + R"(",1,3]]})");

    obj_streams::keep(a.g(), 7, 120, true);
    EXPECT_EQ(fields_text(*a.g().find_any<obj_streams>()), R"({"f":0,"kept":[[7,120,true]]})");

    auto* l = a.g().create<obj_btn_get_list>(-5000, -5000);
    // A list not yet received shows as -1, whereas the empty vectors show as [].
    EXPECT_EQ(fields_text(*l),
              R"({"f":0,"files":[],"langs":[],"list":-1,"list_handle":-1,"mo":0,"notice":0,"pre_mod":""})");
    // Holds a fraction, a null, an empty list and a number too large for a signed 64-bit integer,
    // all of which must come through unchanged. Only the object's keys move: "k" is given first
    // but "a" is written first.
    l->list = std::make_shared<const json>(
        parse_json(R"([[1,"English","en"],[2.5,{"k":null,"a":[]}],18446744073709551615])"));
    l->langs = {"en"};
    EXPECT_EQ(fields_text(*l),
              R"({"f":0,"files":[],"langs":["en"],)"
              R"("list":[[1,"English","en"],[2.5,{"a":[],"k":null}],18446744073709551615],)"
              R"("list_handle":-1,"mo":0,"notice":0,"pre_mod":""})");
}

TEST(Helpers, EqualsToOneOfAndChains) {
    // With no candidates to compare against, the answer is 0.
    EXPECT_EQ(equals_to_oneof(5), 0);
    // Only the second candidate matches, since the comparison minds upper and lower case.
    EXPECT_EQ(equals_to_oneof(std::string("en"), "EN", "en"), 1);
    EXPECT_EQ(equals_to_oneof(std::string("de"), "EN", "en"), 0);
    App a;
    a.boot();
    EXPECT_EQ(sd(a.g(), "x"), 1);
    EXPECT_EQ(CrashLog(a.g(), "mark"), 1);
    EXPECT_EQ(a.events("crumb").back()["text"], "mark");
}

// On every system: the debug line keeps the text as written, and the message shows in the
// device's language.
TEST(Helpers, ShowMessagLogsAndShowsOnEverySystem) {
    for (auto kind : {PlatformKind::windows, PlatformKind::android, PlatformKind::other})
        for (const char* lang : {"ru", "de"}) {
            // A fresh app for each of the six pairs of system and language, so each one's event
            // list holds a single dialog.
            SimConfig cfg;
            cfg.opt.kind = kind;
            cfg.opt.lang = lang;
            App a(cfg);
            a.boot();
            show_messag(a.g(), "Разрыв соединения#x");
            auto dialogs = a.events("dialog");
            ASSERT_EQ(dialogs.size(), 1u);
            // Only the part before the # is translated; the "#x" tail is kept in both languages.
            EXPECT_EQ(dialogs[0]["text"], std::string(lang) == "ru" ? "Разрыв соединения#x"
                                                                     : "Connection lost#x");
            EXPECT_TRUE(a.has_debug("Разрыв соединения#x"));
        }
}

TEST(Helpers, MainScreenEntriesKeepOnePhoneBookAndResetTheHint) {
    App a;
    a.boot();
    // Values other than the defaults, so that finding the defaults at the end proves they were
    // reset.
    a.app().numb = "3";
    a.app().cnt = 2;
    // Each goto_room needs a frame to be carried out. If entering the main screen appended to the
    // phone book, three returns would leave 18 * 4 = 72 entries instead of 18.
    for (int i = 0; i < 3; ++i) {
        a.g().goto_room(Room::room_list);
        a.frames(1);
        a.g().goto_room(Room::room_main);
        a.frames(1);
    }
    EXPECT_EQ(a.app().phones.size(), 18u);
    EXPECT_EQ(a.app().numb, "-1");
    EXPECT_EQ(a.app().cnt, -1);
}

namespace {

// Logs the lifecycle handlers, on a screen table of its own.
class lifecycle : public Element {
public:
    // Creation itself is logged here, before the caller has a pointer through which to set a tag.
    // The tag is therefore left in this static beforehand and copied by the member initialiser.
    DB_KIND(lifecycle)
    static inline std::string next_tag;  // the tag of the next one made
    std::string tag = next_tag;
    void note(const std::string& h) const {
        if (g_log) g_log->push_back(tag + ":" + h);
    }
    void on_create() override { note("create"); }
    void on_app_start() override { note("app_start"); }
    void on_screen_enter() override { note("enter"); }
    void on_screen_leave() override { note("leave"); }
    void on_destroy() override { note("destroy"); }
};

// The tag must be changed before each create(). The order of the two calls is the order "a", "b"
// seen in the log.
void place_two(Game& g) {
    lifecycle::next_tag = "a";
    g.create<lifecycle>(0, 0);
    lifecycle::next_tag = "b";
    g.create<lifecycle>(0, 0);
}
void place_one(Game& g) {
    lifecycle::next_tag = "c";
    g.create<lifecycle>(0, 0);
}
void setup_note(Game&) {
    if (g_log) g_log->push_back("setup");
}

}  // namespace

TEST(Screens, EntryRunsCreateAppStartSetUpThenEnterAndLeavingRunsLeave) {
    std::vector<std::string> log;
    g_log = &log;
    // Declared before the Game below, which uses its platform, so it is destroyed after that Game.
    // It is not booted.
    App a;  // only for its platform
    // Indexed by room number. The braces clear the whole table, and only the two rooms this test
    // visits are filled in.
    RoomTable t{};
    t[static_cast<int>(Room::room_main)] = RoomDef{Room::room_main, "room_main", 576, 1024, place_two, setup_note};
    t[static_cast<int>(Room::room_list)] = RoomDef{Room::room_list, "room_list", 576, 1024, place_one, setup_note};
    Game g(a.w->platform, t);
    g.start();
    // Each step is finished for both elements before the next begins, and the room's set-up runs
    // once, between app start and enter.
    EXPECT_EQ(log, (std::vector<std::string>{"a:create", "b:create", "a:app_start", "b:app_start",
                                             "setup", "a:enter", "b:enter"}));
    // Drops the start-up entries. The frame that follows adds none, since this kind logs no frame
    // stages, so the next comparison holds just the screen change.
    log.clear();
    g.frame();
    g.goto_room(Room::room_list);
    g.frame();
    // No app start on later entries; elements removed by a screen change are not destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "b:leave", "c:create", "setup", "c:enter"}));
    // Only "c" is left; "a" and "b" went with their screen although no destroy entry was logged
    // for them.
    EXPECT_EQ(g.count<lifecycle>(), 1);
    g_log = nullptr;
}

namespace {

// Logs every delivery it sees.
class listener : public probe {
public:
    DB_KIND(listener)
    void on_http(const HttpEvent& e) override {
        // An answer "one" to handle 4 is logged as "http4=one"; with an empty result the "=" part
        // is left out.
        note("http" + std::to_string(e.handle) + (e.result.empty() ? "" : "=" + e.result));
    }
    void on_push(const PushReport& r) override { note("push:" + r.kind); }
};

// An app whose requests are answered from this table: (part of the address, answer).
SimConfig answering(std::vector<std::pair<std::string, std::string>> answers,
                    ScriptedHttp** out = nullptr) {
    SimConfig cfg;
    // The answers are captured by copy because the factory is called after this function has
    // returned. The variable behind out must still exist at that time.
    cfg.http_factory = [answers, out](Storage& st) {
        auto h = std::make_unique<ScriptedHttp>(st);
        for (auto& [match, body] : answers) h->answer(match, body);
        // Lends the caller a plain pointer for holding and releasing answers; ownership goes with
        // the returned unique_ptr, so it must not be used after the app is gone.
        if (out) *out = h.get();
        return h;
    };
    return cfg;
}

}  // namespace

TEST(Deliveries, OneAtATimeAfterTheDrawToEveryElementThenPush) {
    std::vector<std::string> log;
    App a(answering({{"probe.test/one", "1"}, {"probe.test/two", "2"}}));
    a.boot();
    a.frames(1);
    g_log = &log;
    auto* x = a.g().create<listener>(-5000, -5000);
    x->tag = "x";
    a.g().create<listener>(-5000, -5000)->tag = "y";
    int h1 = a.g().p.http->get_text("http://probe.test/one");
    int h2 = a.g().p.http->get_text("http://probe.test/two");
    // Added before the frame, like the two requests, so all three are waiting when deliveries
    // begin and their order can be seen.
    a.w->push->add(PushReport{"register", 1, "", "tok", ""});
    a.frames(1);
    std::vector<std::string> after_draw;
    bool drawn = false;
    const std::string s1 = "http" + std::to_string(h1) + "=1", s2 = "http" + std::to_string(h2) + "=2";
    for (auto& l : log) {
        // "y" was created last and so draws last of the two. Deliveries are collected only from
        // there on; one made earlier would be missing from the list and fail the comparison.
        if (l == "y:draw") drawn = true;
        // The ads controller's own exchange may be delivered beside ours.
        else if (drawn && (l.ends_with(s1) || l.ends_with(s2) || l.find("push") != std::string::npos))
            after_draw.push_back(l);
    }
    // Both listeners get the first answer before either gets the second, and the push comes after
    // both answers.
    EXPECT_EQ(after_draw, (std::vector<std::string>{"x:" + s1, "y:" + s1, "x:" + s2, "y:" + s2,
                                                    "x:push:register", "y:push:register"}));
    g_log = nullptr;
}

// An element suspended under an overlay keeps what comes for it and gets it, in order,
// in the first delivery once it is active again, before anything newer; one suspended
// again on the way keeps the rest; one removed meanwhile gets nothing.
TEST(Deliveries, ASuspendedElementGetsItsNotificationsInOrderWhenResumed) {
    std::vector<std::string> log;
    ScriptedHttp* http = nullptr;
    App a(answering({{"probe.test/one", "one"}, {"probe.test/two", "two"},
                     {"probe.test/three", "three"}, {"probe.test/four", "four"}},
                    &http));
    a.boot();
    a.frames(1);
    g_log = &log;
    auto* x = a.g().create<listener>(-5000, -5000);
    x->tag = "x";
    auto* y = a.g().create<listener>(-5000, -5000);
    y->tag = "y";
    auto* z = a.g().create<listener>(-5000, -5000);
    z->tag = "z";
    // One listener's deliveries without tag or handle: "x:http4=one" becomes "one", and
    // "x:push:remote", which has no "=", becomes "push:remote".
    auto mine = [&](const std::string& who) {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.rfind(who + ":http", 0) == 0 || l.rfind(who + ":push", 0) == 0) {
                auto eq = l.find('=');
                out.push_back(eq == std::string::npos ? l.substr(who.size() + 1) : l.substr(eq + 1));
            }
        return out;
    };
    // Set on these three alone, so the rest of the app goes on running and answers still arrive
    // while they are suspended.
    x->active = y->active = z->active = false;  // an overlay came up
    a.g().p.http->get_text("http://probe.test/one");
    a.g().p.http->get_text("http://probe.test/two");
    a.w->push->add(PushReport{"remote", 1, "", "", "{}"});
    a.frames(1);
    EXPECT_TRUE(log.empty());
    // Keeps the fourth answer back until the listeners are active again, making it the newer
    // delivery that has to come after the kept ones.
    http->hold("probe.test/four");
    a.g().p.http->get_text("http://probe.test/three");
    a.g().p.http->get_text("http://probe.test/four");
    a.frames(1);
    // Removed while notifications are still kept for it; they must go with it.
    a.g().destroy(z);
    x->active = y->active = true;  // the overlay closed
    http->release("probe.test/four");
    a.frames(1);
    // What was kept over two suspended frames comes first, in order of arrival, followed by the
    // answer released just before this frame.
    const std::vector<std::string> all = {"one", "two", "push:remote", "three", "four"};
    EXPECT_EQ(mine("x"), all);
    EXPECT_EQ(mine("y"), all);
    EXPECT_TRUE(mine("z").empty());
    // Suspended again by its first kept notification: the rest wait for the next resume.
    struct grabber : listener {
        DB_KIND(grabber)
        void on_http(const HttpEvent& e) override {
            // Logs first, then suspends every element, itself included, while "two" is still
            // waiting for it.
            listener::on_http(e);
            if (e.result == "one") g().suspend_all_but(nullptr);
        }
    };
    log.clear();
    auto* w = a.g().create<grabber>(-5000, -5000);
    w->tag = "w";
    w->active = false;
    a.g().p.http->get_text("http://probe.test/one");
    a.g().p.http->get_text("http://probe.test/two");
    a.frames(1);
    w->active = true;
    a.frames(1);
    // Delivery stopped after the first, although both were kept when the frame began.
    EXPECT_EQ(mine("w"), std::vector<std::string>{"one"});
    a.g().resume_all();
    a.frames(1);
    EXPECT_EQ(mine("w"), (std::vector<std::string>{"one", "two"}));
    g_log = nullptr;
}

TEST(DeferredCallsOnElements, ASuspendedTimerTargetFiresNothing) {
    App a;
    a.boot();
    struct target : Element {
        // No timer has a negative number, so -1 still there at the end means that no timer ran.
        DB_KIND(target)
        int fired = -1;
        void on_timer(int n) override { fired = n; }
    };
    auto* t = a.g().create<target>(0, 0);
    // Due in the next frame, with the target named by its serial rather than by pointer.
    run_timeout(a.g(), 1, -(2 + 1), {t->serial});
    t->active = false;  // an overlay suspended it
    a.frames(1);
    EXPECT_EQ(t->fired, -1);
    // The call is used up, not kept for the resume as http and push notifications are.
    EXPECT_TRUE(a.g().scheduler.entries().empty());
}

TEST_F(Frame, PicturesShowTheirChosenFrameUnlessAskedToAnimate) {
    auto* p = make("f");
    p->set_sprite("spr_bg");  // two frames
    // An odd number of frames on purpose of the check: advancing by one each frame, a two-frame
    // picture would stand at 3 mod 2 = 1, not 0.
    a.frames(3);
    EXPECT_EQ(p->frame_index(), 0);
    // One picture frame per app frame, so a single frame moves it from 0 to 1.
    p->frame_speed = 1;
    a.frames(1);
    EXPECT_EQ(p->frame_index(), 1);
}
