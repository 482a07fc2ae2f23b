// Playing pack files: the WAV reader's header quirks, the players by extension, and
// the release of OGG streams.
#include "harness.h"
#include "langpacks/audio_files.h"
#include "langpacks/obj_streams.h"
#include "langpacks/packs_support.h"

using namespace db;
using dbt::PacksWorld;

namespace {

// Writes v low byte first, the order RIFF files use, whatever the host's own order. The string
// must already reach at + 4.
void put_u32(std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// A WAV with `gap` bytes of other chunks between the format chunk and "data".
std::string wav(uint32_t rate, size_t samples, size_t gap = 0, uint32_t size_field = 0xffffffff,
                size_t body = std::string::npos) {
    // With no gap the tag "data" stands at 36, its size at 40 and the samples at 44; a gap moves
    // all three back by its length. The RIFF size, byte rate and block align stay zero.
    std::string b(36 + gap, '\0');
    b.replace(0, 4, "RIFF");
    b.replace(8, 8, "WAVEfmt ");
    put_u32(b, 16, 16);
    b[20] = 1;
    b[22] = 1;
    put_u32(b, 24, rate);
    b[34] = 16;
    // A chunk header takes 8 bytes, so a gap of 120 declares 112 bytes of filler and puts the tag
    // at 156. A gap of 1 to 7 would stay plain zeros.
    if (gap >= 8) {
        b.replace(36, 4, "LIST");
        put_u32(b, 40, static_cast<uint32_t>(gap - 8));
        for (size_t i = 44; i < 36 + gap; ++i) b[i] = 'x';  // no "data" inside
    }
    b += "data";
    b += std::string(4, '\0');
    // 0xffffffff stands for the true size, 2 bytes a sample; another value lets the header
    // disagree with the body that follows.
    put_u32(b, b.size() - 4, size_field == 0xffffffff ? static_cast<uint32_t>(2 * samples) : size_field);
    if (body == std::string::npos) body = 2 * samples;
    // Low byte 0x02, then high byte 0x01: each whole sample reads 0x0102, so swapped or shifted
    // bytes would show.
    for (size_t i = 0; i < body; ++i) b += static_cast<char>(i & 1 ? 0x01 : 0x02);
    return b;
}

struct WavCase {
    const char* what;
    std::string bytes;
    int rate;      // expected rate when it plays
    size_t count;  // expected samples; 0 = nothing plays
};

}  // namespace

TEST(WavReader, HeaderCases) {
    std::string extra_size = wav(22050, 100);
    extra_size[43] = 0x7f;  // the size's fourth byte is not read
    // 96000 is 0x17700, whose low 16 bits are 0x7700, or 30464. In the short file 501 bytes make
    // 250 whole samples and the odd byte is dropped, though the header promises 2000.
    const WavCase cases[] = {
        {"canonical 22050 Hz", wav(22050, 1000), 22050, 1000},
        {"96000 Hz keeps the rate's low 16 bits", wav(96000, 1000), 30464, 1000},
        {"LIST chunk before data", wav(44100, 500, 120), 44100, 500},
        {"data tag at 2021, the last offset scanned", wav(8000, 10, 2021 - 36), 8000, 10},
        {"data tag at 2022 is not found", wav(8000, 10, 2022 - 36), 0, 0},
        {"24-bit size, fourth byte ignored", extra_size, 22050, 100},
        {"size past the end: what is there", wav(22050, 1000, 0, 2000, 501), 22050, 250},
        {"data size 0", wav(22050, 0), 0, 0},
        {"43 bytes", wav(22050, 100).substr(0, 43), 0, 0},
        {"no data tag", std::string(400, 'a'), 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        WavPcm pcm = read_wav_pcm(c.bytes);
        EXPECT_EQ(pcm.samples.size(), c.count);
        // An empty result has no samples[0] to look at.
        if (c.count) {
            EXPECT_EQ(pcm.rate, c.rate);
            EXPECT_EQ(pcm.samples[0], 0x0102);
        }
    }
}

TEST(WavReader, StereoPlaysAsMono) {
    // Two channels of 300 frames: 1200 bytes of data read as 600 mono samples.
    std::vector<int16_t> s(600, 7);
    // The rate is not doubled to make up for the second channel, so the 300 frames last twice
    // their time.
    WavPcm pcm = read_wav_pcm(wav_bytes(s, 11025, 2));
    EXPECT_EQ(pcm.rate, 11025);
    EXPECT_EQ(pcm.samples.size(), 600u);
}

namespace {
// Each test gets its own booted world without network, so the only pack files are those it puts
// there.
struct Play : ::testing::Test {
    PacksWorld w{dbt::offline()};
    void SetUp() override { w.boot(); }
    SimAudio& audio() { return *w.a.w->audio; }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (auto& l : w.a.events("sound")) out.push_back(l.value("file", l.value("name", "")));
        return out;
    }
};
}  // namespace

// The names that differ only in case hold the same bytes, so the outcome rests on the extension
// even where the disk ignores case. Neither file named 4 is stored.
TEST_F(Play, ByExtensionExactly) {
    w.put("de/1.wav", dbt::wav_of(2205));
    w.put("de/1.WAV", dbt::wav_of(2205));
    w.put("de/2.ogg", dbf::good_ogg());
    w.put("de/2.OGG", dbf::good_ogg());
    w.put("de/3.mp3", "ID3");
    w.put("de/5.ogg", "OggS not really vorbis");  // the window app's mixer refuses it too
    struct {
        const char* path;
        bool plays;
    } cases[] = {{"de/1.wav", true},  {"de/1.WAV", false}, {"de/2.ogg", true},
                 {"de/2.OGG", false}, {"de/3.mp3", false}, {"de/4.wav", false},
                 {"de/4.ogg", false}, {"de/5.ogg", false}, {"wav", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        size_t before = w.a.events("sound").size();
        play_file(w.a.g(), c.path);
        auto now = w.a.events("sound");
        // No frame runs between the call and this count, so the sound must be logged within
        // play_file itself. Stopping here also keeps now.back() off an empty list.
        ASSERT_EQ(now.size(), before + (c.plays ? 1 : 0));
        if (c.plays) {
            EXPECT_EQ(now.back()["file"], c.path);
        }
    }
    // A name without a dot comes back whole, so the path "wav" above has a playable extension but
    // names no stored file.
    EXPECT_EQ(get_ext("ab"), "ab");
    EXPECT_EQ(get_ext("x.wav"), "wav");
}

TEST_F(Play, WavPlaysAtItsRateForItsLength) {
    w.put("de/5.wav", dbt::wav_of(22050));  // one second
    play_file(w.a.g(), "de/5.wav");
    SoundHandle h = audio().last("de/5.wav");
    // The lookups by handle below need a voice that exists.
    ASSERT_NE(h, 0);
    EXPECT_EQ(audio().voices().at(h).sample_rate, 22050);
    EXPECT_EQ(audio().voices().at(h).frames, R);
}

TEST_F(Play, OggDebugLinesAndReleaseTenSecondsLater) {
    w.put("kr/1.ogg", dbf::good_ogg());
    size_t m = w.a.mark();
    // The missing file goes first: the absence of "file_exists" can only be checked before a
    // stored file has logged it.
    play_file(w.a.g(), "kr/4.ogg");
    EXPECT_TRUE(w.a.has_debug("--------------------were inside the play_oog arg =kr/4.ogg"));
    EXPECT_FALSE(w.a.has_debug("file_exists"));
    play_file(w.a.g(), "kr/1.ogg");
    EXPECT_TRUE(w.a.has_debug("file_exists"));
    EXPECT_EQ(audio().streams_open(), 1);
    int start = w.a.frame();
    w.a.frames(60);
    play_file(w.a.g(), "kr/1.ogg");
    EXPECT_EQ(audio().streams_open(), 2);
    std::vector<int> freed;
    // One frame at a time, to date each release exactly; the limit of 13 * R ends the loop if a
    // stream is never freed. Two releases in the same frame would be noted once and fail the size
    // check.
    for (int i = 0; i < 13 * R && freed.size() < 2; ++i) {
        size_t before = w.a.events_since(m, "stream_free").size();
        w.a.frames(1);
        // The counter has already moved past the frame that did the release, hence the 1 taken
        // off.
        if (w.a.events_since(m, "stream_free").size() > before) freed.push_back(w.a.frame() - 1 - start);
    }
    ASSERT_EQ(freed.size(), 2u);
    EXPECT_NEAR(freed[0], 10 * R, 1);
    // The second stream has its own ten seconds, counted from its own start, and is not freed
    // along with the first.
    EXPECT_EQ(freed[1] - freed[0], R);
    EXPECT_EQ(audio().streams_open(), 0);
}

TEST_F(Play, StreamsOutliveAScreenChangeAndAreStillReleased) {
    w.put("kr/1.ogg", dbf::good_ogg());
    play_file(w.a.g(), "kr/1.ogg");
    w.a.frames(R);
    w.go(Room::room_lang);  // drops the pending deferred release
    // R frames before the change, one in it and 8 * R here make 9 * R + 1, still short of ten
    // seconds; the next 2 * R pass that mark.
    w.a.frames(8 * R);
    EXPECT_EQ(audio().streams_open(), 1);
    w.a.frames(2 * R);
    EXPECT_EQ(audio().streams_open(), 0);
    // The streams' keeper is still there after the screen change, and must forget a stream once it
    // is released.
    EXPECT_TRUE(w.a.g().find_any<obj_streams>()->kept.empty());
}
