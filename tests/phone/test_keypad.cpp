// The keypad: the placer's twelve keys, the three cases of a number key's press, the shake.
#include "core/util.h"
#include "phone/obj_btn_placer.h"
#include "phone/obj_btn_play.h"
#include "phone/phone_fixture.h"
#include "phone/songs.h"
#include "parents/obj_checker.h"
#include "parents/obj_pk.h"
#include "recorder/obj_btn_rec.h"

using namespace db;
using phonet::PhoneTest;

namespace {
struct Keypad : PhoneTest {};
}  // namespace

TEST_F(Keypad, PlacerMakesTheTwelveKeysInOrderAtTheirPlaces) {
    boot();
    // The rows are measured from the placer: the first stands kvo(55) below it and the others
    // follow kvo(110) apart.
    const float y0 = a->first<obj_btn_placer>()->y;
    // What follows the placer in element order: keys 1..9, key 0, record key, song key.
    std::vector<Element*> els = g().snapshot();
    size_t at = 0;
    while (at < els.size() && std::string(els[at]->kind()) != "obj_btn_placer") ++at;
    // This guards the indexing below, which reads the twelve elements after the placer.
    ASSERT_LT(at + 12, els.size());
    struct Want {
        const char* kind;
        int numb;
        int col, row;
    } want[] = {{"obj_btn", 1, 0, 0}, {"obj_btn", 2, 1, 0}, {"obj_btn", 3, 2, 0},
                {"obj_btn", 4, 0, 1}, {"obj_btn", 5, 1, 1}, {"obj_btn", 6, 2, 1},
                {"obj_btn", 7, 0, 2}, {"obj_btn", 8, 1, 2}, {"obj_btn", 9, 2, 2},
                {"obj_btn", 0, 1, 3}, {"obj_btn_rec", -1, 0, 3}, {"obj_btn_play", -1, 2, 3}};
    const float W = g().room_w();
    for (int i = 0; i < 12; ++i) {
        Element* e = els[at + 1 + i];
        SCOPED_TRACE(i);
        EXPECT_STREQ(e->kind(), want[i].kind);
        if (auto* k = dynamic_cast<obj_btn*>(e)) { EXPECT_EQ(k->numb, want[i].numb); }
        // The columns stand at one, three and five sixths of the room width. A width of 576 gives
        // 96, 288 and 480.
        EXPECT_FLOAT_EQ(e->x, W / 6 * (1 + 2 * want[i].col));
        EXPECT_FLOAT_EQ(e->y, y0 + kvo(g(), 55) + kvo(g(), 110) * want[i].row);
    }
    EXPECT_EQ(g().count<obj_btn>(), 10);
}

TEST_F(Keypad, WithoutASongAKeyTypesAndSoundsInThePressFrame) {
    boot();
    wait_drawer_shut();
    for (int d : {1, 2, 3, 0}) {
        size_t m = a->mark();
        press(*key(d));
        EXPECT_EQ(sounds_since(m), std::vector<std::string>{"snd_note" + std::to_string(d ? d : 10)});
        release();
    }
    EXPECT_EQ(dialer().str, "1230");
}

TEST_F(Keypad, AKeyShakesThenStandsStillAndShowsItsDigit) {
    boot();
    obj_btn& k = *key(0);
    press(k);
    std::vector<float> angles{k.angle};
    release();
    angles.push_back(k.angle);
    for (int i = 0; i < 10; ++i) {
        a->frames(1);
        angles.push_back(k.angle);
    }
    // The swing starts at 10 in the press frame, then changes sign and loses one degree in each
    // frame, reaching 0 ten frames after the press. The last zero shows that it stays there.
    EXPECT_EQ(angles, (std::vector<float>{10, -9, 8, -7, 6, -5, 4, -3, 2, -1, 0, 0}));
    EXPECT_EQ(k.ang, -1);
    auto keys = drawn("spr_key");
    ASSERT_EQ(keys.size(), 10u);
    // A draw call does not tell which digit it belongs to, so key 0 is found by its position.
    for (auto& c : keys)
        if (c.x == k.x && c.y == k.y) { EXPECT_EQ(c.frame, 9) << "key 0 shows the last frame"; }
}

TEST_F(Keypad, TwoFingersInOneFrameTypeTwoDigitsAndAFullDisplayKeepsTheNewest) {
    boot();
    wait_drawer_shut();  // key 4 lies under the parents' button while it stands out
    type("1234");
    float x1, y1, x2, y2;
    centre(*key(5), x1, y1);
    centre(*key(6), x2, y2);
    // Both fingers go down before the frame runs, so the two presses are dispatched together,
    // finger 0 first.
    a->down(0, x1, y1).down(1, x2, y2).frames(1);
    EXPECT_EQ(dialer().str, "123456");
    a->up(0).up(1).frames(1);
    a->down(0, x1, y1).down(1, x2, y2).frames(1);
    // Adding 56 to 123456 makes eight digits, and the two oldest, 1 and 2, drop out.
    EXPECT_EQ(dialer().str, "345656");
}

TEST_F(Keypad, DuringASongOnlyTheHintedKeyTypesSilentlyAndTheOthersPlayNotes) {
    boot();
    wait_drawer_shut();  // key 7 lies under the language button while it stands out
    a->app().snd_mode = 2;  // spoken digits, which a song turns into notes
    tap<obj_btn_play>();
    // The song key's own hint must have come before the test sets another one below, or it would
    // overwrite those values.
    a->frames(20);
    ASSERT_TRUE(song_is_playing(g()));
    ASSERT_EQ(a->app().cnt, 1);
    // The hint as the song key would choose it: 777, character 1.
    a->app().animal = 1;
    a->app().numb = "7";
    a->frames(3);
    EXPECT_NE(key(7)->angle, 0) << "the hinted key wiggles";
    for (int d = 0; d <= 9; ++d)
        if (d != 7) { EXPECT_EQ(key(d)->angle, 0) << d; }

    // cnt is the place of the digit that is due, counted from 1. After the third digit it is 4 and
    // numb becomes "-1", so no key is hinted any more.
    for (int i = 1; i <= 3; ++i) {
        size_t m = a->mark();
        press(*key(7));
        EXPECT_TRUE(sounds_since(m).empty()) << "digit " << i << " types without a sound";
        EXPECT_EQ(a->app().cnt, i + 1);
        EXPECT_EQ(a->app().numb, i < 3 ? "7" : "-1");
        EXPECT_EQ(key(7)->angle, 10) << "the press shakes the key";
        release();
    }
    EXPECT_EQ(dialer().str, "777");
    EXPECT_EQ(dialer().img, 1);
    a->frames(11);
    EXPECT_EQ(key(7)->angle, 0) << "a complete hint wiggles nothing";

    // With the hint complete, the key that was hinted behaves like any other: both play a note,
    // even in mode 2, and leave the text alone.
    for (int d : {7, 5}) {
        size_t m = a->mark();
        press(*key(d));
        EXPECT_EQ(sounds_since(m), std::vector<std::string>{"snd_note" + std::to_string(d)});
        EXPECT_EQ(key(d)->angle, 10);
        release();
    }
    EXPECT_EQ(dialer().str, "777");
}

// A keyboard key is a click on its element's middle: a finger of its own, so a held mouse
// button takes nothing from it, down for a frame at least, and none of the phone's keys while
// the screen is held (the gate's answers may lie under them).
TEST_F(Keypad, AKeyboardKeyIsAClickOnItsKey) {
    boot();
    wait_drawer_shut();
    auto& in = *a->w->input;
    // Pressed and let go within one frame: one press, then the release.
    size_t m = a->mark();
    in.key('7', true);
    in.key('7', false);
    a->frames(1);
    EXPECT_EQ(sounds_since(m), std::vector<std::string>{"snd_note7"});
    EXPECT_TRUE(g().in.f[4].down);
    a->frames(1);
    EXPECT_TRUE(g().in.f[4].released);
    a->frames(1);
    for (auto& f : g().in.f) EXPECT_FALSE(f.down || f.released);
    // Two keys held together, and the mouse down on a third: three presses.
    press(*key(1));
    in.key('2', true);
    in.key('0', true);
    a->frames(1);
    in.key('2', false);
    in.key('0', false);
    release();
    EXPECT_EQ(dialer().str, "7120");
    // With the gate open the keys press nothing.
    check_adult(g(), *a->first<obj_pk>());
    a->frames(1);
    ASSERT_NE(a->first<obj_checker>(), nullptr);
    m = a->mark();
    for (char k : std::string("0123456789\n")) {
        in.key(k, true);
        a->frames(1);
        in.key(k, false);
        a->frames(1);
    }
    EXPECT_EQ(sounds_since(m), std::vector<std::string>{});
    // The default gate's answers take no keys; the kids-store gate's keypad takes them, and
    // "0123" (its field's four digits) then Enter is a wrong answer that closes it.
    EXPECT_EQ(a->first<obj_checker>() != nullptr, !dbt::kids_pass());
    EXPECT_EQ(dialer().str, "7120");
}
