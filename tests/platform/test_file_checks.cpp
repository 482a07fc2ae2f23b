// What a downloaded or stored file must be before the app uses it: a whole playable WAV
// or Ogg, a picture whose header decodes within the limits; and the readers that must
// end on any bytes (a WAV's chunk walk, settings files, the push inbox, the raster cache).
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <unistd.h>

#include "core/util.h"
#include "harness.h"
#include "platform/image_header.h"
#include "platform/ogg.h"
#include "platform/assets.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_push.h"
#include "platform/transfer_rules.h"
#include "platform/wav.h"
#include "support/fixture.h"
#include "support/os.h"

namespace fs = std::filesystem;
using namespace db;

namespace {

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
const std::string kData = DIALBEE_SERVER_DATA;
std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

}  // namespace

TEST(FileChecks, WavIsPlayableOnlyWhole) {
    const std::string plain = bytes_of(kData + "/voice/ru/3.wav");
    const std::string listed = bytes_of(kData + "/voice/de/3.wav");  // a LIST chunk first
    ASSERT_GT(plain.size(), 1000u);
    const std::string tiny = wav_bytes(std::vector<int16_t>(10, 5), 8000);
    std::string data_in_list = listed;  // the reader would take this "data" for the chunk
    data_in_list.replace(listed.find("Dialbee"), 4, "data");
    std::string huge_data = tiny;
    huge_data.replace(40, 4, le32(1u << 24));
    huge_data.append((1u << 24) - 20 + 4, '\0');
    std::string one_byte = tiny.substr(0, 40) + le32(1) + "x";
    one_byte.replace(4, 4, le32(static_cast<uint32_t>(one_byte.size() - 8)));
    std::string no_fmt = "RIFF" + le32(40) + "WAVE" + "junk" + le32(16) + std::string(16, 'x') +
                         "data" + le32(4) + "abcd";
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"a canonical file", plain, true},
        {"a LIST chunk before the data", listed, true},
        {"the smallest", tiny, true},
        {"cut by one byte", plain.substr(0, plain.size() - 1), false},
        {"cut to 10 KiB", plain.substr(0, 10240), false},
        {"only the header", plain.substr(0, 44), false},
        {"no data chunk", tiny.substr(0, 36), false},
        {"an empty data chunk", wav_bytes({}, 8000), false},
        {"no format chunk", no_fmt, false},
        {"\"data\" inside an earlier chunk", data_in_list, false},
        {"data of 2^24 bytes", huge_data, false},
        {"an HTML page", "<!DOCTYPE html><html><body>" + std::string(100, ' ') + "</body></html>", false},
        {"nothing", "", false},
        {"a chunk size that wraps", std::string("RIFF\0\0\0\0WAVEjunk\xf8\xff\xff\xff", 20) + std::string(8, '\0') + std::string(20, '\0'), false},
        // Found by the fuzz target: whole, but the pack player would play nothing of them.
        {"a rate of 0", wav_bytes(std::vector<int16_t>(10, 5), 0), false},
        {"a rate of 65536 (its low 16 bits 0)", wav_bytes(std::vector<int16_t>(10, 5), 65536), false},
        {"a single byte of data", one_byte, false},
    };
    for (auto& c : cases) EXPECT_EQ(wav_playable(c.bytes), c.ok) << c.what;
}

// The 28-byte file whose chunk size 0xFFFFFFF8 wrapped the walk's step to nothing: the
// length reader must end (it looped for ever).
TEST(FileChecks, TheWavChunkWalkAlwaysEnds) {
    const std::string bytes = std::string("RIFF\0\0\0\0WAVEjunk\xf8\xff\xff\xff", 20) + std::string(8, '\0');
    ASSERT_EQ(bytes.size(), 28u);
    EXPECT_EXIT(
        {
            dbt::exit_after(10);
            bool none = !wav_duration(bytes) && !wav_playable(bytes);
            std::exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    auto d = wav_duration(wav_bytes(std::vector<int16_t>(8000, 1), 8000));
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(*d, 1.0);
}

TEST(FileChecks, OggIsWholeFromTheFirstPageToTheLast) {
    const std::string ogg = bytes_of(kData + "/voice/kr/3.ogg");
    ASSERT_EQ(ogg.substr(0, 4), "OggS");
    std::string no_end = ogg;
    auto last = ogg.rfind("OggS");
    no_end[last + 5] = static_cast<char>(no_end[last + 5] & ~0x04);
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"a whole file", ogg, true},
        {"cut by one byte", ogg.substr(0, ogg.size() - 1), false},
        {"cut at its last page", ogg.substr(0, last), false},
        {"half", ogg.substr(0, ogg.size() / 2), false},
        {"no end-of-stream page", no_end, false},
        {"bytes after the last page", ogg + "x", false},
        {"bytes before the first", "x" + ogg, false},
        {"the tag alone", "OggS", false},
        {"nothing", "", false},
    };
    for (auto& c : cases) EXPECT_EQ(ogg_whole(c.bytes), c.ok) << c.what;
    // The made-up file the fuzz answers and the tests store plays as the servers' does.
    EXPECT_TRUE(ogg_vorbis_playable(dbf::good_ogg()));
    EXPECT_TRUE(ogg_vorbis_playable(ogg));
}

TEST(FileChecks, PicturesByTheirHeaderWithinLimits) {
    const std::string house = bytes_of(kData + "/ads/house.png");
    const std::string bomb = bytes_of(kData + "/ads/bomb.png");
    ASSERT_LT(bomb.size(), 1u << 20);
    auto png_of = [](uint32_t w, uint32_t h) {
        std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s + std::string("\x08\x06\0\0\0", 5) + "crc!" + std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    };
    auto jpeg_of = [](unsigned w, unsigned h) {
        std::string s("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
        s += std::string("\xff\xc0\x00\x11\x08", 5);
        s += static_cast<char>(h >> 8);
        s += static_cast<char>(h & 0xff);
        s += static_cast<char>(w >> 8);
        s += static_cast<char>(w & 0xff);
        return s + std::string(12, '\x01') + "\xff\xd9";
    };
    const struct {
        const char* what;
        std::string bytes;
        long long w, h;  // 0: no size
        bool ok;
    } cases[] = {
        {"the house ad", house, 540, 960, true},
        {"a 1 x 1 PNG", dbt::kTinyPng, 1, 1, true},
        {"a picture bomb", bomb, 16000, 16000, false},
        {"4096 wide, 1024 high", png_of(4096, 1024), 4096, 1024, true},
        {"4097 wide", png_of(4097, 1), 4097, 1, false},
        {"2048 x 2048 is 16 MiB", png_of(2048, 2048), 2048, 2048, true},
        {"2048 x 2049 is more", png_of(2048, 2049), 2048, 2049, false},
        {"no height", png_of(10, 0), 0, 0, false},
        {"a JPEG", jpeg_of(800, 600), 800, 600, true},
        {"a large JPEG", jpeg_of(8000, 6000), 8000, 6000, false},
        {"a JPEG cut before its frame", jpeg_of(800, 600).substr(0, 22), 0, 0, false},
        {"the PNG signature alone", house.substr(0, 8), 0, 0, false},
        {"the house ad cut to 10 KiB", house.substr(0, 10240), 540, 960, false},
        {"the house ad without its end chunk", house.substr(0, house.size() - 12), 540, 960, false},
        {"a JPEG without its end", jpeg_of(800, 600).substr(0, 37), 800, 600, false},
        {"an HTML page", "<html><body>Not Found</body></html>", 0, 0, false},
        {"nothing", "", 0, 0, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = image_size(c.bytes);
        EXPECT_EQ(s.has_value(), c.w > 0);
        if (s) {
            EXPECT_EQ(s->w, c.w);
            EXPECT_EQ(s->h, c.h);
        }
        EXPECT_EQ(picture_ok(c.bytes), c.ok);
        EXPECT_EQ(content_ok(Expect::picture, c.bytes), c.ok);
    }
}

// The real loader reads the header first: a bomb stored as the house ad (an older
// version kept it) is never decoded and counts as no picture.
TEST(FileChecks, TheLoaderRefusesAPictureBombBeforeDecoding) {
    SpriteSet sprites;
    Assets assets(DIALBEE_BINARY_DIR "/assets");
    auto g = SdlGraphics::offscreen(&sprites, assets);
    ASSERT_TRUE(g->ok()) << g->error();
    dbt::TempDir dir;
    std::ofstream(dir.file("empty.png"));
    std::ofstream(dir.file("page.png")) << "<html>Not Found</html>";
    ASSERT_TRUE(dbt::make_non_regular(dir.file("fifo.png")));
    EXPECT_GT(g->load_image(kData + "/ads/house.png"), 0);
    for (const char* bad : {"empty.png", "page.png", "fifo.png", "missing.png"})
        EXPECT_EQ(g->load_image(dir.file(bad)), 0) << bad;
    // A JPEG's header (a frame of 459 x 511, an end marker) around an SVG's text: it passes
    // the header check, and must not be rendered as the 6000 x 6000 SVG it also holds
    // (found by the picture fuzz target).
    std::ofstream(dir.file("svg.jpg"), std::ios::binary)
        << std::string("\xff\xd8\xff\xcb\x20\x08\xff\x01\xff\x01\xcb\x20\x08\xff\xd8\xff\xcb"
                       "\x20\x08\xff\x01\xff", 22)
        << R"(<svg width="6000" height="6000"><rect width="6000" height="6000"/></svg>)"
        << std::string("\x01\xcb\x20\x08\x01\xff\xd9", 7);
    ASSERT_TRUE(picture_ok(bytes_of(dir.file("svg.jpg"))));
    EXPECT_EQ(g->load_image(dir.file("svg.jpg")), 0);  // no JPEG decodes from it
    EXPECT_EXIT(
        {
            // Decoded whole, the bomb would take gigabytes and seconds.
            dbt::exit_after(20);
            std::exit(g->load_image(kData + "/ads/bomb.png") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Settings files are read in one pass up to 64 KiB; what lies beyond is not read.
TEST(FileChecks, SettingsFilesReadUpTo64KiB) {
    dbt::App a;
    a.boot();
    Storage& st = *a.w->storage;
    const std::string pad(Ini::kMaxBytes, '#');
    st.write("one.ini", "[main]\nlang=\"de\"\n" + pad + "\n[main]\nmode=\"2\"\n");
    Ini one(a.g(), "one.ini");
    EXPECT_EQ(one.read_text("main", "lang", "en"), "de");
    EXPECT_EQ(one.read_text("main", "mode", "0"), "0");  // past the limit
    // Many keys, each found by its own name; the last of a repeated key wins.
    std::string many = "[main]\n";
    for (int i = 0; i < 4000; ++i) many += "k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"\n";
    many += "k7=\"seven\"\n";
    ASSERT_LT(many.size(), Ini::kMaxBytes);
    st.write("many.ini", many);
    Ini m(a.g(), "many.ini");
    EXPECT_EQ(m.read_text("main", "k3999", ""), "3999");
    EXPECT_EQ(m.read_text("main", "k7", ""), "seven");
    EXPECT_EQ(m.read_text("other", "k1", "none"), "none");
    // A huge lang.ini (sparse, 100 MB) reads at once: its first line counts, the rest not.
    dbt::sparse_file(st.path("lang.ini"), "[main]\nlang=\"fr\"\n", 100ll << 20);
    a.g().goto_room(Room::room_main);
    a.frames(2);
    EXPECT_EQ(a.app().current_mod, "fr");
}

// An inbox of any size is read up to 64 KiB and handed on four messages a poll.
TEST(FileChecks, APushInboxCannotStallTheApp) {
    dbt::TempDir dir;
    FolderStorage st(dir.path());
    long long clock = 0;
    SdlPush push(&st, [&] { return clock; });
    std::vector<PushReport> out;
    push.poll(out);  // the registration
    out.clear();
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "{\"sid\": " + std::to_string(i) + "}\n";
    dbt::sparse_file(st.path(SdlPush::kInboxFile), lines, 100ll << 20);  // then 100 MB of nothing
    clock += SdlPush::kPollUs;
    std::vector<size_t> per_poll;
    std::vector<std::string> got;
    for (int i = 0; i < 6; ++i) {
        push.poll(out);
        per_poll.push_back(out.size());
        for (auto& r : out) got.push_back(r.data);
        out.clear();
    }
    EXPECT_EQ(per_poll, (std::vector<size_t>{4, 4, 3, 0, 0, 0}));
    ASSERT_EQ(got.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], "{\"sid\": " + std::to_string(i) + "}");
    EXPECT_EQ(got[10].size(), SdlPush::kInboxMax - lines.size());  // the NULs up to the limit
    EXPECT_FALSE(st.exists(SdlPush::kInboxFile));
}

// A FIFO (a folder where there are none) where a cached raster should be: the cache
// neither blocks nor uses it.
TEST(FileChecks, AFifoInTheRasterCacheIsNoCacheEntry) {
    dbt::TempDir dir;
    const uint64_t svg = RasterCache::hash("<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'/>");
    RasterCache cache(dir.file("cache"));
    cache.set_scale("576x1024");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    cache.store("spr_a", 0, svg, 4, 2, s);
    SDL_FreeSurface(s);
    std::string entry;
    for (auto& e : fs::recursive_directory_iterator(dir.file("cache")))
        if (e.is_regular_file()) entry = e.path().string();
    ASSERT_FALSE(entry.empty());
    fs::remove(entry);
    ASSERT_TRUE(dbt::make_non_regular(entry));
    auto load = std::async(std::launch::async, [&] { return cache.load("spr_a", 0, svg, 4, 2); });
    bool ended = load.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
#if !defined(_WIN32)
    if (!ended) {  // let the blocked open go, so the test itself ends
        int w = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK);
        if (w >= 0) ::close(w);
    }
#endif
    EXPECT_TRUE(ended);
    EXPECT_EQ(load.get(), nullptr);
}
