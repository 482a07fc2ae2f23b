// The dialer display and the call key: look-up, six-digit trim, pause and fade, the hold
// rule during a song, the idle call or message.
#include "core/util.h"
#include "phone/obj_btn_call.h"
#include "phone/obj_btn_play.h"
#include "phone/songs.h"
#include "platform/wav.h"
#include "phone/phone_fixture.h"
#include "support/picture.h"

using namespace db;
using phonet::PhoneTest;

namespace {

// Alpha of the face drawn in the last frame, -1 when none was drawn.
float face_alpha(dbt::App& a) {
    // The search runs over the draw calls of the last frame and takes the first face found. Since
    // a drawn alpha is not negative, -1 can stand for no face at all.
    for (auto& c : a.w->gfx->calls)
        if (c.op == "sprite" && c.name == "spr_small_face") return c.alpha;
    return -1;
}

struct Dialer : PhoneTest {
    // Frames until the screen changes, at most `limit`.
    int frames_until_screen_change(int limit) {
        // Counting starts at 1, so a change in the very next frame gives 1. The result is -1 when
        // the main screen is still there after `limit` frames. Call it only from the main screen:
        // from another one it returns 1 whatever happens.
        for (int i = 1; i <= limit; ++i) {
            a->frames(1);
            if (a->room() != Room::room_main) return i;
        }
        return -1;
    }
};

}  // namespace

TEST(PhoneLookup, WholeTextCountsLeadingZerosDoNot) {
    // The text is matched as a whole number, not by prefix or part: "0123" reads as 123 and finds
    // index 0, while "1123" and "1230" contain 123 and find nothing. Zeros alone and the empty
    // text give -1.
    struct Case {
        const char* text;
        int index;
    } cases[] = {{"", -1},      {"0", -1},     {"000", -1},   {"123", 0},   {"0123", 0},
                 {"000911", 17}, {"911", 17},  {"12", -1},    {"1123", -1}, {"1230", -1},
                 {"345", 2},     {"435", 3},   {"999999", -1}};
    for (auto c : cases) EXPECT_EQ(phone_lookup(phone_book(), c.text), c.index) << c.text;
}

TEST_F(Dialer, TypedDigitsShowTheirCharacterInTheFrameOfTheLastDigit) {
    // `shown` differs from `typed` only past six digits, where the oldest drop off the front:
    // "1234567" leaves "234567", which is looked up as it then stands. Leading zeros stay on the
    // display though the look-up ignores them.
    struct Case {
        const char* typed;
        const char* shown;
        int img;
    } cases[] = {{"123", "123", 0},       {"1234567", "234567", -1}, {"0123", "0123", 0},
                 {"345", "345", 2},       {"000911", "000911", 17},  {"1230", "1230", -1},
                 {"5551234123", "234123", -1}};
    for (auto c : cases) {
        boot();
        wait_drawer_shut();
        std::string t = c.typed;
        // All but the last digit are full taps of two frames. The last is pressed without a
        // release, so the checks below see the state of that very press frame.
        type(t.substr(0, t.size() - 1));
        press(*key(t.back() - '0'));  // the frame in which the last digit is dispatched
        EXPECT_EQ(dialer().str, c.shown) << c.typed;
        EXPECT_EQ(dialer().img, c.img) << c.typed;
        const float call_angle = a->first<obj_btn_call>()->angle;
        if (c.img >= 0) {
            EXPECT_NE(call_angle, 0) << c.typed << ": the call key wiggles";
            EXPECT_GT(face_alpha(*a), 0.99f) << c.typed;
        } else {
            EXPECT_EQ(call_angle, 0) << c.typed;
            EXPECT_EQ(face_alpha(*a), -1) << c.typed;
        }
        release();
    }
}

TEST_F(Dialer, PauseThenTwentyFrameFadeThenTheCallKeyOpensTheList) {
    struct Case {
        const char* typed;
        // A matched text stands for 5 * R frames, an unmatched one for half of that. "123" is
        // character 0 and "12" is nobody, so the two cases cover both lengths.
        int pause;
    } cases[] = {{"123", 5 * R}, {"12", 5 * R / 2}};
    for (auto c : cases) {
        boot();
        wait_drawer_shut();
        std::string t = c.typed;
        type(t.substr(0, t.size() - 1));
        press(*key(t.back() - '0'));
        int waited = 0;
        // A negative `al` means that no fade is running. The cap of 1000 turns a fade that never
        // starts into a failed comparison instead of an endless loop.
        while (dialer().al < 0 && waited < 1000) {
            a->frames(1);
            ++waited;
            // The finger goes up after the first counted frame. Calling release() before the loop
            // would run a frame that `waited` misses.
            if (waited == 1) a->up(0);
        }
        EXPECT_EQ(waited, c.pause) << c.typed;
        std::vector<double> alphas;
        // The loop is entered with the first fade value already set, so 0.95 is stored before the
        // next frame runs. Value i is 0.95 - 0.05 * i, the last being 0.05 at i = 18. The limit of
        // 25 leaves room to notice a fade that runs too long.
        for (int i = 0; i < 25 && !dialer().str.empty(); ++i) {
            alphas.push_back(dialer().al);
            a->frames(1);
        }
        ASSERT_EQ(alphas.size(), 19u) << c.typed << ": 0.95 down to 0.05, cleared on the 20th";
        for (size_t i = 0; i < alphas.size(); ++i) EXPECT_NEAR(alphas[i], 0.95 - 0.05 * i, 1e-6);
        EXPECT_EQ(dialer().pre_str, "");
        EXPECT_EQ(dialer().img, -1);
        EXPECT_EQ(a->first<obj_btn_call>()->angle, 0);
    }
    // The face faded with the text; now nothing is matched.
    tap<obj_btn_call>();
    // With the display empty the call key has nobody to ring and opens the contacts list instead.
    EXPECT_EQ(a->room(), Room::room_list);
}

TEST_F(Dialer, FaceFadesWithTheText) {
    boot();
    wait_drawer_shut();
    type("123");
    while (dialer().al < 0) a->frames(1);
    EXPECT_NEAR(face_alpha(*a), 0.95f, 1e-5);
    // Ten steps of 0.05 take the face from 0.95 to 0.45, in step with the text.
    a->frames(10);
    EXPECT_NEAR(face_alpha(*a), 0.45f, 1e-5);
}

TEST_F(Dialer, ADigitDuringTheFadeStopsItAndIsLookedUpAgain) {
    boot();
    wait_drawer_shut();
    type("12");
    while (dialer().al < 0) a->frames(1);
    // Eight more steps bring the fade to about 0.55, well inside it, so the digit arrives while
    // "12" is half faded.
    a->frames(8);
    ASSERT_GT(dialer().al, 0);
    press(*key(3));
    EXPECT_EQ(dialer().str, "123");
    EXPECT_EQ(dialer().al, -1);
    EXPECT_EQ(dialer().img, 0);
    EXPECT_GT(face_alpha(*a), 0.99f) << "shown fully again";
    // The pause is the long one because "123" has a match. It reads full here since the press
    // frame sets it and the countdown begins with the next frame.
    EXPECT_EQ(dialer().timer_left(obj_dialer::t_pause), 5 * R);
}

// The fade's twenty frames, the clearing one included: a digit typed in any of them stops
// the fade and is shown, fully, with the digits before it.
TEST_F(Dialer, ADigitTypedInAnyFrameOfTheFadeStays) {
    // The press itself runs frame j of the fade, after j - 1 frames without input. At j = 1 it
    // falls in the frame where the fade would begin, at j = 20 in the one that would clear the
    // text.
    for (int j = 1; j <= 20; ++j) {
        SCOPED_TRACE("fade frame " + std::to_string(j));
        boot();
        wait_drawer_shut();
        type("12");
        while (dialer().timer_left(obj_dialer::t_pause) != 1) a->frames(1);  // the fade starts in the next frame
        a->frames(j - 1);
        ASSERT_EQ(dialer().str, "12");
        press(*key(3));
        EXPECT_EQ(dialer().str, "123");
        EXPECT_EQ(dialer().al, -1);
        EXPECT_EQ(dialer().img, 0);
        auto glyphs = drawn("spr_font_dialer");
        ASSERT_EQ(glyphs.size(), 3u);
        for (auto& c : glyphs) EXPECT_EQ(c.alpha, 1);
        EXPECT_EQ(face_alpha(*a), 1);
        release();
        // Sixty frames outlast a whole fade three times over, so one that had been left running
        // would have emptied the display by now.
        a->frames(60);
        EXPECT_EQ(dialer().str, "123") << "a new pause runs";
    }
}

// Whatever the digits and the face change on the screen lies on the display's glass, for
// both digit fonts and the default one, the widest six digits and a six-digit match.
TEST_F(Dialer, DigitsAndFaceLieOnTheGlass) {
    db::SimConfig cfg;
    // Pictures are compared here, not just recorded draw calls, so the option must be set before
    // boot creates the backend.
    cfg.screenshots = true;
    boot(cfg);
    dbt::TempDir dir;
    // A frame has to run before each shot, or the picture would still show the state from before
    // the last change of font or text.
    auto shot = [&](const std::string& name) {
        a->frames(1);
        EXPECT_TRUE(a->w->gfx->screenshot(dir.file(name)));
        return std::make_unique<dbt::Png>(dir.file(name));
    };
    auto empty = shot("empty.png");
    ASSERT_NE(empty->s, nullptr);
    const Font fonts[] = {a->app().font, a->app().font2, Font{}};
    const char* texts[] = {"812", "000911", "444444", "888888", "1"};
    float l, t, r, b;
    dialer().bbox(l, t, r, b);
    // Element boxes are in room coordinates while a screenshot counts its columns from the left
    // edge of the view, so this offset is subtracted from x below.
    const float left = g().view.left;
    for (const Font& f : fonts)
        for (const char* text : texts) {
            SCOPED_TRACE(f.name() + " " + text);
            a->app().font = f;
            // The text is written straight into the dialer, past the keys. The frame run by the
            // next shot looks it up, which the assertion on `img` confirms before any pixel is
            // compared.
            dialer().str = text;
            auto png = shot("typed.png");
            ASSERT_EQ(dialer().img, phone_lookup(phone_book(), text));
            long changed = 0, off_glass = 0;
            for (int y = static_cast<int>(t); y < static_cast<int>(b); ++y)
                for (int x = static_cast<int>(l - left); x < static_cast<int>(r - left); ++x) {
                    // The colour is taken from the empty shot, because it tells what lies beneath
                    // the changed pixel: glass, rim or outline.
                    const dbt::Rgb under = empty->at(x, y);
                    if (dbt::channel_diff(png->at(x, y), under) <= 24) continue;
                    ++changed;
                    // the glass is blue, the rim gold and its outline brown
                    if (under.b - under.r < 40) ++off_glass;
                }
            // Without this lower bound a display that drew nothing would pass, having no changed
            // pixel off the glass.
            EXPECT_GT(changed, 100);
            EXPECT_EQ(off_glass, 0) << "of " << changed << " changed pixels";
        }
}

TEST_F(Dialer, CallKeyRingsTheShownCharacter) {
    boot();
    wait_drawer_shut();
    type("777");
    tap<obj_btn_call>();
    EXPECT_EQ(a->room(), Room::room_call);
    // 777 is entry 1 of the phone book, and the call screen receives that index as `call_id`.
    EXPECT_EQ(a->app().call_id, 1);
}

TEST_F(Dialer, DuringASongAShortTextIsHeldUntilTheNextDigit) {
    boot();
    wait_drawer_shut();
    type("12");
    tap<obj_btn_play>();
    ASSERT_TRUE(song_is_playing(g()));
    // This is the full pause of an unmatched text, so without a song "12" would start to fade
    // here. It is also long enough for the first hint to be chosen.
    a->frames(5 * R / 2);
    EXPECT_EQ(dialer().str, "12");
    EXPECT_LT(dialer().al, 0);
    EXPECT_EQ(dialer().timer_left(obj_dialer::t_pause), -1) << "no new pause starts by itself";
    // Only the hinted digit types during a song.
    ASSERT_EQ(a->app().cnt, 1);
    const int d = a->app().numb[0] - '0';
    press(*key(d));
    release();
    // The hinted digit is random, so the text may or may not have a match: a 3 gives "123",
    // character 0. The expected image and pause are therefore worked out from the text.
    const std::string shown = std::string("12") + char('0' + d);
    EXPECT_EQ(dialer().str, shown);
    EXPECT_EQ(dialer().img, phone_lookup(phone_book(), shown));
    int waited = 0;
    while (dialer().al < 0 && waited < 400) {
        a->frames(1);
        ++waited;
    }
    // The frame run by release() already took one off the pause, hence the 1 added to `waited`.
    EXPECT_EQ(waited + 1, dialer().img >= 0 ? 5 * R : 5 * R / 2) << "fades normally";
    a->frames(19);
    ASSERT_EQ(dialer().str, "");
    EXPECT_EQ(a->first<obj_btn_play>()->timer_left(obj_btn_play::t_hint), 20) << "a new hint 20 frames after";
    // The value 4 is only a marker: the return to 1 can then come from nothing but a newly chosen
    // hint.
    a->app().cnt = 4;
    a->frames(20);
    EXPECT_EQ(a->app().cnt, 1);
}

TEST_F(Dialer, IdleTimeBringsAMessageOrACallFromARandomCharacter) {
    int sms = 0, incoming = 0;
    // Whether a message or a call comes depends on the seed. Every run must end in one of the two,
    // and both must turn up among the sixteen.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        db::SimConfig cfg;
        cfg.seed = seed;
        boot(cfg);
        // boot ran the start-up frame and one more
        EXPECT_EQ(frames_until_screen_change(30 * R), 20 * R - 2 + 1) << "seed " << seed;
        sms += a->room() == Room::room_sms;
        incoming += a->room() == Room::room_incoming;
        EXPECT_GE(a->app().call_id, 0);
        EXPECT_LT(a->app().call_id, db::sprite(g(), "spr_big_face").frames);
    }
    EXPECT_EQ(sms + incoming, 16);
    EXPECT_GT(sms, 0);
    EXPECT_GT(incoming, 0);
}

TEST_F(Dialer, EveryPressPostponesTheIdleCall) {
    boot();
    // About 5 * R frames of the first idle count are left at this point. The press replaces them
    // with 10 * R, so a press that was ignored would show as a change far too early.
    a->frames(15 * R);
    press(*key(5));  // a press on a key is a press anywhere too
    release();
    // The press frame's timer stage already counts the first of the 10 x R frames.
    EXPECT_EQ(frames_until_screen_change(30 * R), 10 * R - 2);
}

TEST_F(Dialer, NoIdleCallDuringASongNorAfterItUntilThePhoneIsPressed) {
    boot();
    tap<obj_btn_play>();
    ASSERT_TRUE(song_is_playing(g()));
    // No wait for the drawer is needed before the tap above, as the song key stands in the right
    // column. The span covers the 30 seconds of the song and 30 more of silence, longer than
    // either idle count.
    EXPECT_EQ(frames_until_screen_change(static_cast<int>(phonet::kSongSeconds * R) + 30 * R), -1);
    EXPECT_FALSE(song_is_playing(g()));
    a->down(0, 288, 1000).frames(1).up(0).frames(1);
    EXPECT_EQ(frames_until_screen_change(30 * R), 10 * R - 2);
}

TEST_F(Dialer, NoIdleCallWhileTheRecordingPlays) {
    boot();
    // 8000 * 25 samples at 8000 a second make 25 seconds of silence, which outlasts the 20 second
    // idle time.
    g().p.storage->write("1.dat", wav_bytes(std::vector<int16_t>(8000 * 25, 0), 8000));
    g().p.rec->start_play("1.dat");
    ASSERT_TRUE(g().p.rec->is_playing());
    EXPECT_EQ(frames_until_screen_change(30 * R), -1);
}

TEST_F(Dialer, SpaceKeyOpensAMessage) {
    boot();
    a->space().frames(1);
    a->frames(1);
    EXPECT_EQ(a->room(), Room::room_sms);
}

TEST(PhoneRunner, TypingOneTwoThreeShowsCharacterZeroAndTheCallKeyWiggles) {
    // Keys 1, 2, 3 stand in the first row, at the middles of the three thirds.
    // After the drawer's start-up show, out over key 1.
    auto run = dbt::run_sim("140 tap 96 435\n150 tap 288 435\n160 tap 480 435\n160 dump\n163 dump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::pair<int, std::string>> sounds;
    for (auto& l : run.events("sound")) sounds.emplace_back(l["f"], l.value("name", ""));
    EXPECT_EQ(sounds, (std::vector<std::pair<int, std::string>>{
                          {140, "snd_note1"}, {150, "snd_note2"}, {160, "snd_note3"}}))
        << "each key sounds in the frame of its press";
    auto states = run.events("state");
    // The dumps fall in the frame of the third press and three frames later, so the match and the
    // wiggle must hold beyond the press itself.
    ASSERT_EQ(states.size(), 2u);
    for (auto& st : states) {
        int dialers = 0;
        for (auto& e : st["elements"]) {
            if (e["kind"] == "obj_dialer") {
                ++dialers;
                EXPECT_EQ(e["fields"]["str"], "123");
                EXPECT_EQ(e["fields"]["img"], 0);
            }
            if (e["kind"] == "obj_btn_call") { EXPECT_NE(e["angle"].get<double>(), 0) << st["f"]; }
        }
        // The field checks above run only if a dialer is found, so its presence is asserted apart
        // from them.
        EXPECT_EQ(dialers, 1);
    }
}
