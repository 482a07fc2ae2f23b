// The song key, the hint it chooses, and the three song routines.
#include "core/util.h"
#include "phone/obj_btn_call.h"
#include "phone/obj_btn_play.h"
#include "phone/phone_fixture.h"
#include "phone/songs.h"

using namespace db;
using phonet::PhoneTest;

namespace {
struct Song : PhoneTest {
    // A key's angle is also non-zero while it shakes from a press, so wait until that shake is
    // over before asking whether a hint wiggles anything.
    bool any_key_wiggles() {
        for (int d = 0; d <= 9; ++d)
            if (key(d)->angle != 0) return true;
        return false;
    }
};
}  // namespace

TEST_F(Song, KeyStartsASongAtGainPointSevenAndStopsIt) {
    boot();
    obj_btn_play& k = *a->first<obj_btn_play>();
    // The second round shows that the key works as a switch: after a stop, the next press starts a
    // song again.
    for (int round = 0; round < 2; ++round) {
        size_t m = a->mark();
        press(k);
        const std::string song = playing_song();
        ASSERT_FALSE(song.empty());
        auto started = a->events_since(m, "sound");
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0]["name"], song);
        EXPECT_EQ(started[0]["prio"], 1);
        EXPECT_EQ(started[0]["loop"], false);
        auto gain = a->events_since(m, "gain");
        ASSERT_EQ(gain.size(), 1u);
        EXPECT_NEAR(gain[0]["gain"].get<double>(), 0.7, 1e-6);
        // "snd_song" has eight characters, so substr(8) leaves the number alone: "snd_song3" gives
        // "3".
        EXPECT_TRUE(a->has_debug("Chosen song is = " + song.substr(8)));
        release();
        a->frames(2);
        EXPECT_NE(k.angle, 0) << "the key wiggles while its song plays";

        // A fresh mark keeps the start of the song out of the events, so they show one stop, of
        // the same song, and no new sound.
        m = a->mark();
        tap(k);
        EXPECT_FALSE(song_is_playing(g()));
        auto stopped = a->events_since(m, "sound_stop");
        ASSERT_EQ(stopped.size(), 1u);
        EXPECT_EQ(stopped[0]["name"], song);
        EXPECT_TRUE(a->events_since(m, "sound").empty());
        EXPECT_EQ(k.angle, 0);
    }
    size_t m = a->mark();
    audio_stop_song(g());
    EXPECT_TRUE(a->events_since(m, "sound_stop").empty()) << "no song, nothing to stop";
}

TEST_F(Song, AHintComesTwentyFramesAfterTheStartAndItsKeyWiggles) {
    boot();
    press(*a->first<obj_btn_play>());
    release();
    // The press and the release ran one frame each, so these 17 make 19, one short of the hint.
    a->frames(17);
    EXPECT_EQ(a->app().cnt, -1);
    a->frames(1);  // the 20th frame counted from the press
    ASSERT_EQ(a->app().cnt, 1);
    const std::string number = std::to_string(a->app().phones.at(a->app().animal));
    // `numb` holds just the digit due next, as text, not the whole number.
    EXPECT_EQ(a->app().numb, number.substr(0, 1));
    a->frames(1);
    const int d = number[0] - '0';
    EXPECT_NE(key(d)->angle, 0);
    for (int o = 0; o <= 9; ++o)
        if (o != d) { EXPECT_EQ(key(o)->angle, 0) << o; }

    // Typing the hinted number shows its character; a new hint follows the fade.
    for (int i = 0; i < 3; ++i) tap(*key(a->app().numb[0] - '0'));
    // Three taps complete the number, each reading `numb` anew because it moves on after every
    // press. The count rises from 1 to 4 with them.
    EXPECT_EQ(dialer().img, phone_lookup(a->app().phones, number));
    EXPECT_EQ(a->app().cnt, 4);
    a->frames(10);  // the last key's shake is over
    EXPECT_FALSE(any_key_wiggles());
    while (!dialer().str.empty()) a->frames(1);
    a->app().cnt = 4;
    a->frames(20);
    EXPECT_EQ(a->app().cnt, 1) << "a new hint 20 frames after the display is cleared";
}

TEST_F(Song, AHintChosenAfterTheSongStoppedIsInert) {
    boot();
    tap<obj_btn_play>();
    tap<obj_btn_play>();
    ASSERT_FALSE(song_is_playing(g()));
    // The two taps used four frames, so the hint timer set by the first one runs out in this
    // stretch. Stopping the song does not cancel it, and a hint is still chosen.
    a->frames(20);
    ASSERT_EQ(a->app().cnt, 1);
    a->frames(2);
    EXPECT_FALSE(any_key_wiggles());
    const int d = a->app().numb[0] - '0';
    size_t m = a->mark();
    tap(*key(d));
    // With no song the hinted key behaves like the rest: it sounds its note and types, and `cnt`
    // stays at 1. Key 0 plays snd_note10.
    EXPECT_EQ(sounds_since(m), std::vector<std::string>{"snd_note" + std::to_string(d ? d : 10)});
    EXPECT_EQ(dialer().str, std::to_string(d));
    EXPECT_EQ(a->app().cnt, 1);
}

TEST_F(Song, LeavingTheMainScreenEndsTheSong) {
    struct Case {
        // The text decides where the call key leads: with nothing typed it opens the list, with
        // 123 it rings character 0. Both ways out must stop the song.
        const char* typed;
        Room to;
    } cases[] = {{"", Room::room_list}, {"123", Room::room_call}};
    for (auto& c : cases) {
        boot();
        wait_drawer_shut();
        type(c.typed);
        tap<obj_btn_play>();
        ASSERT_TRUE(song_is_playing(g()));
        const std::string song = playing_song();
        size_t m = a->mark();
        tap<obj_btn_call>();
        EXPECT_EQ(a->room(), c.to);
        EXPECT_FALSE(song_is_playing(g()));
        bool stopped = false;
        // The stop is looked for by the song's name, so other sounds ended by the change of screen
        // do not count.
        for (auto& e : a->events_since(m, "sound_stop")) stopped |= e.value("name", "") == song;
        EXPECT_TRUE(stopped) << c.typed;
    }
}

TEST_F(Song, ASongEndsByItselfAndEachChoiceIsIndependent) {
    boot();
    std::set<std::string> chosen;
    // Each song is stopped before the next is chosen, because playing_song() reports only the
    // lowest-numbered one it finds playing.
    for (int i = 0; i < 40; ++i) {
        audio_play_song(g());
        chosen.insert(playing_song());
        audio_stop_song(g());
    }
    EXPECT_EQ(chosen.size(), 6u) << "every song can be chosen";
    audio_play_song(g());
    // One frame past the song's length is enough for it to end with no call to stop it.
    a->frames(static_cast<int>(phonet::kSongSeconds * R) + 1);
    EXPECT_FALSE(song_is_playing(g()));
}
