// Touch dispatch and the button bases.
#include "core/base_kinds.h"
#include "core/util.h"
#include "support/fixture.h"

using namespace db;
using dbt::App;

namespace {

// The log that note() writes to. SetUp points it at the fixture's own vector and TearDown sets it
// back to null, so an element that outlives the test body logs nothing.
std::vector<std::string>* g_log = nullptr;

// A tap-and-hold button that logs its handlers and actions; 100 x 100 around (x, y).
template <class Base>
class logged : public Base {
public:
    const char* kind() const override { return "logged"; }
    std::string tag = "b";
    void note(const std::string& s) {
        if (g_log) g_log->push_back(tag + ":" + s);
    }
    // The base runs first, so the test box is the sprite that stands in the end, and the hit area
    // is the one SetUp gives it.
    void on_create() override {
        Base::on_create();
        this->set_sprite("spr_test_box");
    }
    // Noted before the base runs, so an action that the base fires stands after its press in the
    // log. on_release keeps the same order. The number is the finger's index, or -1 for the
    // primary pointer.
    void on_press() override {
        note("press" + std::to_string(this->press_by));
        Base::on_press();
    }
    void on_release() override {
        note("release" + std::to_string(this->press_by));
        Base::on_release();
    }
    void on_press_any() override { note("press_any" + std::to_string(this->gpress_by)); }
    void on_release_any() override {
        note("release_any" + std::to_string(this->gpress_by));
        Base::on_release_any();
    }
    // Replaces the button's real action: 0 is a tap, 1 a long press.
    void action(int n) override { note("action" + std::to_string(n)); }
};
using hold_btn = logged<obj_btn_dummy>;
using press_btn = logged<obj_btn_dummy2>;

// log is declared before the App and so is destroyed after it.
struct Touch : ::testing::Test {
    std::vector<std::string> log;
    App a;
    void SetUp() override {
        g_log = &log;
        a.boot();
        a.frames(1);
        // A plain 100 x 100 box with its origin at the centre, for hit tests.
        auto& box = const_cast<SpriteDef&>(a.g().p.sprites->get("spr_test_box"));
        // With the origin at 50, a button at (100, 100) reaches from about 50 to 150 on both axes:
        // a finger at (110, 110) hits it, one at (300, 100) or (400, 400) does not.
        box.w = box.h = 100;
        box.xo = box.yo = 50;
        // Keep the screen's own elements out of the way.
        for (Element* e : a.g().snapshot())
            if (auto* m = dynamic_cast<obj_multitouchable*>(e)) m->mt_enabled = 0;
        log.clear();
    }
    void TearDown() override { g_log = nullptr; }
    // The tag is set once create has returned, so on_create runs with the default "b".
    template <class T>
    T* make(const std::string& tag, float x, float y) {
        auto* b = a.g().create<T>(x, y);
        b->tag = tag;
        return b;
    }
    // Keeps only the entries that hold "action", in the order they fired; a tag with that word in
    // it would slip through as well.
    std::vector<std::string> actions() const {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.find("action") != std::string::npos) out.push_back(l);
        return out;
    }
};

using V = std::vector<std::string>;

}  // namespace

// The pass goes element by element, and within an element finger by finger: a gets both fingers
// before b gets the first. Finger 0 is not on b, so b has only press_any0 from it.
TEST_F(Touch, PressBeforePressAnywhereAndElementsInOrder) {
    make<hold_btn>("a", 100, 100);
    make<hold_btn>("b", 300, 100);
    a.down(0, 100, 100).down(1, 300, 100).frames(1);
    EXPECT_EQ(log, (V{"a:press0", "a:press_any0", "a:press_any1", "b:press_any0", "b:press1",
                      "b:press_any1"}));
}

// Both events wait for the same frame, and the press is handled before the release, so a quick
// touch is not lost.
TEST_F(Touch, PressAndReleaseInOneFrameFireTheTap) {
    make<hold_btn>("a", 100, 100);
    a.down(0, 100, 100).up(0).frames(1);
    EXPECT_EQ(log, (V{"a:press0", "a:press_any0", "a:release0", "a:action0", "a:release_any0"}));
}

// Finger 1 goes up at (400, 400), off the button, and that ends the hold finger 0 had begun;
// lifting finger 0 then fires nothing.
TEST_F(Touch, ReleaseOfAnotherFingerElsewhereCancelsTheHold) {
    make<hold_btn>("a", 100, 100);
    a.down(0, 100, 100).down(1, 400, 400).frames(1);
    a.up(1).frames(1);
    a.up(0).frames(1);
    EXPECT_TRUE(actions().empty());
}

// The tap goes by where a finger is lifted, not by which finger pressed: finger 0 is still down
// when action0 fires.
TEST_F(Touch, ReleaseOfAnotherFingerOnTheButtonFiresTheTap) {
    make<hold_btn>("a", 100, 100);
    a.down(0, 100, 100).frames(1);
    a.down(1, 110, 110).frames(1);
    a.up(1).frames(1);
    EXPECT_EQ(actions(), V{"a:action0"});
}

// tim counts held frames, and the long press fires when it gets to R. It also clears down, which
// is why the later release is not taken for a tap.
TEST_F(Touch, LongPressFiresInTheRthHeldFrameAndTheReleaseFiresNothing) {
    auto* b = make<hold_btn>("a", 100, 100);
    a.down(0, 100, 100).frames(R - 1);  // press frame counts as the first held frame
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(b->tim, R - 1);
    a.frames(1);
    EXPECT_EQ(actions(), V{"a:action1"});
    EXPECT_EQ(b->down, 0);
    a.up(0).frames(1);
    EXPECT_EQ(actions(), V{"a:action1"});
}

// After R - 1 held frames the release comes in the frame that would have made the long press; the
// release wins, so action0 fires and action1 does not.
TEST_F(Touch, ReleaseInTheRthFrameIsStillATap) {
    make<hold_btn>("a", 100, 100);
    a.down(0, 100, 100).frames(R - 1);
    a.up(0).frames(1);
    EXPECT_EQ(actions(), V{"a:action0"});
}

// A hold starts only with a press on the button, so a finger that slides on and lifts there fires
// nothing. Once started, the hold runs on by frames wherever the finger goes.
TEST_F(Touch, SlidingOntoAButtonFiresNothingButSlidingOffStillHolds) {
    make<hold_btn>("a", 100, 100);
    a.down(0, 400, 400).frames(1);
    a.move(0, 100, 100).frames(1);
    a.up(0).frames(1);
    EXPECT_TRUE(actions().empty());
    a.down(0, 100, 100).frames(1);
    a.move(0, 400, 400).frames(R);
    EXPECT_EQ(actions(), V{"a:action1"});
}

// Unlike the hold button, this one acts on the press itself, and holding it past R adds nothing:
// two presses make two actions.
TEST_F(Touch, PressBaseFiresAtEveryPressOnly) {
    auto* b = make<press_btn>("p", 100, 100);
    a.down(0, 100, 100).frames(R + 5);
    a.up(0).frames(1);
    a.down(0, 100, 100).frames(1);
    EXPECT_EQ(actions(), (V{"p:action0", "p:action0"}));
    b->xscale = 2;
    a.up(0).frames(1);
    EXPECT_EQ(b->xscale, 1);  // the release anywhere puts the scale back
}

// The child is created in the middle of a pass, under the very finger being handled. It must get
// nothing in that pass, but from the next frame on it is an element like the others.
TEST_F(Touch, SwitchedOffElementsAndLateElementsGetNothing) {
    struct spawner : hold_btn {
        hold_btn* child = nullptr;
        void on_press() override {
            hold_btn::on_press();
            if (!child) {
                child = g().create<hold_btn>(100, 100);
                child->tag = "child";
            }
        }
    };
    auto* off = make<hold_btn>("off", 100, 100);
    off->mt_enabled = 0;
    a.g().create<spawner>(100, 100)->tag = "s";
    a.down(0, 100, 100).frames(1);
    for (auto& l : log) EXPECT_EQ(l.rfind("off:", 0), std::string::npos) << l;
    for (auto& l : log) EXPECT_EQ(l.rfind("child:", 0), std::string::npos) << l;
    a.up(0).frames(1);
    // The release goes by position, so the child gets it without ever having had the press.
    EXPECT_NE(std::find(log.begin(), log.end(), "child:release0"), log.end());
}

// The element is destroyed inside its first handler, so neither press_any0 nor the second finger's
// press may reach it. destroy comes last in on_press, after the base is done with the element.
TEST_F(Touch, ElementRemovedInItsOwnTurnGetsNothingMore) {
    struct self_remover : hold_btn {
        void on_press() override {
            hold_btn::on_press();
            g().destroy(this);
        }
    };
    a.g().create<self_remover>(100, 100)->tag = "r";
    a.down(0, 100, 100).down(1, 100, 100).frames(1);
    EXPECT_EQ(log, V{"r:press0"});
}

// With all but the button suspended, presses come by the primary pointer instead, which shows as
// finger -1. Buttons on an overlay depend on this.
TEST_F(Touch, PrimaryPointerReachesElementsWhileTheDispatcherIsSuspended) {
    auto* b = make<hold_btn>("o", 100, 100);
    a.g().suspend_all_but(b);
    a.down(0, 100, 100).frames(1);
    EXPECT_EQ(log, (V{"o:press-1", "o:press_any-1"}));
}

TEST(BackButton, PressAndBackKeyBothGoToMain) {
    for (bool key : {false, true}) {
        App a;
        a.boot();
        a.g().goto_room(Room::room_pk);
        a.frames(2);
        auto* b = a.first<obj_back>();
        ASSERT_NE(b, nullptr);
        // 10 units in from the left and bottom edges
        float l, t, r, bt;
        b->bbox(l, t, r, bt);
        EXPECT_NEAR(l, 10, 0.01);
        EXPECT_NEAR(bt, 1024 - 10, 0.01);
        if (key)
            a.back().frames(1);
        else
            a.tap(b->x, b->y);
        a.frames(1);
        EXPECT_EQ(a.room(), Room::room_main) << (key ? "key" : "press");
    }
}

// goto_room in a handler does not cut the pass short: b, which comes after the leaver, still gets
// finger 1's press, and the new screen is there by the end of the same frame.
TEST_F(Touch, AScreenChangeAskedInThePassLetsTheOthersHaveTheirPresses) {
    struct leaver : hold_btn {
        void on_press() override {
            hold_btn::on_press();
            g().goto_room(Room::room_list);
        }
    };
    a.g().create<leaver>(100, 100)->tag = "l";
    make<hold_btn>("b", 300, 100);
    a.down(0, 100, 100).down(1, 300, 100).frames(1);
    EXPECT_NE(std::find(log.begin(), log.end(), "b:press1"), log.end());
    EXPECT_EQ(a.room(), Room::room_list);
}
