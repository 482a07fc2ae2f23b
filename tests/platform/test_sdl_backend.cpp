// The SDL backend on the offscreen video driver and the dummy audio driver.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_graphics.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_push.h"
#include "platform/sdl/sdl_recorder.h"
#include "platform/sdl/sdl_system.h"
#include "platform/sim/sim.h"
#include "platform/ogg.h"
#include "platform/temp_dir.h"
#include "platform/wav.h"
#include "parents/obj_ex.h"
#include "parents/obj_panel.h"
#include "phone/obj_btn.h"
#include "phone/obj_dialer.h"
#include "support/fixture.h"
#include "support/os.h"
#include "support/picture.h"

#if defined(_WIN32)
#include "platform/win/win_device.h"
#endif

namespace fs = std::filesystem;
using namespace db;

namespace {

// The font the build ships in its asset folder.
const std::string kFont = DIALBEE_BINARY_DIR "/assets/fonts/DejaVuSans-Bold.ttf";

struct TempDir {
    fs::path p;
    TempDir() : p(make_temp_dir("dialbee-sdl-")) {}
    ~TempDir() { fs::remove_all(p); }
    std::string str(const std::string& sub = "") const { return (p / sub).string(); }
};

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string u32le(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

using dbt::Png;
using dbt::Rgb;
using dbt::near;

}  // namespace

// A bar sprite 60 x 20 with its origin at the middle of its left edge: blue left half,
// green right half. Where its halves land shows origin, angle direction and flips.
TEST(SdlGraphics, OffscreenFrameHasEveryDrawWhereItBelongs) {
    TempDir dir;
    write_file(dir.str("sprites.json"),
               R"({"spr_bar": {"w": 60, "h": 20, "xo": 0, "yo": 10, "frames": 1}})");
    write_file(dir.str("sprites/spr_bar/0.svg"),
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="20" viewBox="0 0 60 20">)"
               R"(<rect x="0" y="0" width="30" height="20" fill="#0000ff"/>)"
               R"(<rect x="30" y="0" width="30" height="20" fill="#00ff00"/></svg>)");
    fs::create_directories(dir.str("fonts"));
    fs::copy_file(kFont, dir.str("fonts/DejaVuSans-Bold.ttf"));
    Assets assets(dir.str());
    SpriteSet sprites;
    ASSERT_TRUE(sprites.load(*assets.read("sprites.json"))) << sprites.error();
    auto g = SdlGraphics::offscreen(&sprites, assets);
    ASSERT_TRUE(g->ok()) << g->error();
    const SpriteDef& bar = sprites.get("spr_bar");

    EXPECT_FALSE(g->screenshot(dir.str("none.png")));  // no finished frame yet

    // A tablet-shaped view reaching 96 units past the layout's left edge.
    g->begin_frame(View{-96, 0, 768, 1024});
    g->draw_rect({100, 200}, {200, 300}, {Color{255, 0, 0}});
    g->draw_rect({300, 200}, {400, 300}, {Color{255, 255, 255}, 0.5f});
    g->draw_sprite(bar, 0, {{100, 500}}, {});
    g->draw_sprite(bar, 0, {{300, 600}, {1, 1}, 90}, {});
    g->draw_sprite(bar, 0, {{500, 500}, {-1, 1}}, {});
    g->draw_sprite(bar, 0, {{100, 800}}, {Color{255, 128, 255}, 0.5f});
    g->draw_text("Hello", {{200, 900}}, HAlign::center, VAlign::middle, {});
    g->end_frame();
    // Drawing a new frame does not change what the last finished one was.
    g->begin_frame(View{-96, 0, 768, 1024});
    g->draw_rect({-96, 0}, {672, 1024}, {Color{255, 255, 0}});
    ASSERT_TRUE(g->screenshot(dir.str("shot.png")));
    g->end_frame();

    Png png(dir.str("shot.png"));
    ASSERT_NE(png.s, nullptr);
    EXPECT_EQ(png.s->w, 768);
    EXPECT_EQ(png.s->h, 1024);
    auto at = [&](float lx, float ly) { return png.at(static_cast<int>(lx + 96), static_cast<int>(ly)); };
    const Rgb black{0, 0, 0}, red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0};
    struct Case {
        const char* what;
        float x, y;
        Rgb want;
    } cases[] = {
        {"rect inside", 150, 250, red},
        {"rect left of it", 95, 250, black},
        {"rect below it", 150, 305, black},
        {"half-alpha white over black", 350, 250, {128, 128, 128}},
        {"bar left half", 110, 500, blue},
        {"bar right half", 150, 500, green},
        {"bar does not reach left of its origin", 95, 500, black},
        {"turned 90 counter-clockwise: points up", 300, 585, blue},
        {"turned: far end up", 300, 555, green},
        {"turned: nothing to the right", 330, 600, black},
        {"flipped: reaches left", 490, 500, blue},
        {"flipped: far end left", 455, 500, green},
        {"flipped: nothing to the right", 510, 500, black},
        {"blended, half alpha: blue kept", 110, 800, {0, 0, 128}},
        {"blended, half alpha: green halved", 150, 800, {0, 64, 0}},
    };
    for (const auto& c : cases) EXPECT_TRUE(near(at(c.x, c.y), c.want)) << c.what;
    // The text lands around its centre and nowhere near the layout's far corner.
    int lit = 0;
    for (int y = 880; y < 920; ++y)
        for (int x = 150; x < 250; ++x) lit += png.at(x + 96, y).r > 128;
    EXPECT_GT(lit, 100);
    EXPECT_GT(g->text_width("Hello"), g->text_width("Hi"));
    EXPECT_NEAR(g->text_height("A\nB"), 2 * g->text_height("A"), g->text_height("A") * 0.3f);
}

namespace {

// A folder of square sprites spr_c0, spr_c1, ... of one colour each, 40 x 40, centred.
const std::vector<Rgb> kSquares = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0},
                                   {0, 255, 255}, {255, 0, 255}, {128, 0, 0},   {0, 128, 0},
                                   {0, 0, 128},   {128, 128, 0}, {0, 128, 128}, {128, 0, 128}};

void write_squares(const TempDir& dir) {
    std::string manifest = "{";
    for (size_t i = 0; i < kSquares.size(); ++i) {
        const Rgb& c = kSquares[i];
        char fill[8];
        std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
        manifest += (i ? ", " : "") + std::string("\"spr_c") + std::to_string(i) +
                    R"(": {"w": 40, "h": 40, "xo": 20, "yo": 20, "frames": 1})";
        write_file(dir.str("sprites/spr_c" + std::to_string(i) + "/0.svg"),
                   std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)") +
                       R"(<rect x="0" y="0" width="40" height="40" fill=")" + fill + R"("/></svg>)");
    }
    write_file(dir.str("sprites.json"), manifest + "}");
}

}  // namespace

// Every new picture of a frame is made at the frame's end, several at once: each lands where
// it was drawn, later draws over earlier ones whatever kind they are, and the next frame,
// its pictures made already, looks the same.
TEST(SdlGraphics, NewPicturesOfAFrameAreMadeTogetherAndDrawnInOrder) {
    TempDir dir;
    write_squares(dir);
    Assets assets(dir.str());
    SpriteSet sprites;
    ASSERT_TRUE(sprites.load(*assets.read("sprites.json"))) << sprites.error();
    auto g = SdlGraphics::offscreen(&sprites, assets);
    ASSERT_TRUE(g->ok()) << g->error();
    auto sq = [&](size_t i) -> const SpriteDef& { return sprites.get("spr_c" + std::to_string(i)); };
    auto draw = [&] {
        g->begin_frame(View{0, 0, 576, 1024});
        for (size_t i = 0; i < kSquares.size(); ++i)
            g->draw_sprite(sq(i), 0, {{50 + 80.0f * (i % 6), 100 + 100.0f * (i / 6)}}, {});
        g->draw_rect({290, 80}, {330, 120}, {Color{255, 255, 255}});  // over square 3's right half
        g->draw_sprite(sq(0), 0, {{120, 100}}, {});                     // square 0 again over 1's left
        g->draw_sprite(sq(2), 0, {{50, 400}, {2, 2}}, {});              // twice the size, made anew
        g->end_frame();
    };
    for (int frame = 0; frame < 2; ++frame) {
        draw();
        std::string shot = dir.str("shot" + std::to_string(frame) + ".png");
        ASSERT_TRUE(g->screenshot(shot));
        Png png(shot);
        ASSERT_NE(png.s, nullptr);
        for (size_t i = 0; i < kSquares.size(); ++i) {
            int cx = 50 + 80 * static_cast<int>(i % 6), cy = 100 + 100 * static_cast<int>(i / 6);
            Rgb want = i == 1 ? kSquares[0] : kSquares[i];  // square 1's centre lies under 0's copy
            EXPECT_TRUE(near(png.at(cx - 10, cy), want)) << "square " << i << " frame " << frame;
        }
        EXPECT_TRUE(near(png.at(145, 100), kSquares[1])) << "square 1's right, not covered";
        EXPECT_TRUE(near(png.at(305, 100), Rgb{255, 255, 255})) << "the rect drawn after square 3";
        EXPECT_TRUE(near(png.at(275, 100), kSquares[3])) << "square 3's left, not covered";
        EXPECT_TRUE(near(png.at(50 + 35, 400 + 35), kSquares[2])) << "the doubled square's corner";
        EXPECT_TRUE(near(png.at(50 + 45, 400), Rgb{0, 0, 0})) << "nothing past the doubled square";
    }
}

// A window gets its renderer with the first frame, or earlier when a picture file is loaded
// before it; the pictures of that frame are made while the renderer is, and the slow ones
// kept in the raster cache for the next start.
TEST(SdlGraphics, WindowMakesItsRendererWithTheFirstFrame) {
    TempDir dir;
    write_file(dir.str("sprites.json"), R"({"spr_sky": {"w": 500, "h": 800, "xo": 0, "yo": 0, "frames": 1}})");
    write_file(dir.str("sprites/spr_sky/0.svg"),
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="500" height="800" viewBox="0 0 500 800">)"
               R"(<defs><linearGradient id="a" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#102030"/>)"
               R"(<stop offset="1" stop-color="#a0b0c0"/></linearGradient></defs>)"
               R"svg(<rect x="0" y="0" width="500" height="800" fill="url(#a)"/></svg>)svg");
    fs::create_directories(dir.str("fonts"));
    fs::copy_file(kFont, dir.str("fonts/DejaVuSans-Bold.ttf"));
    Assets assets(dir.str());
    SpriteSet sprites;
    ASSERT_TRUE(sprites.load(*assets.read("sprites.json"))) << sprites.error();
    SdlGraphics::Options o;
    o.w = 288;
    o.h = 512;
    o.raster_cache = dir.str("cache");
    // The software renderer: a GL driver leaves its strings behind when unloaded, which the
    // leak checker reports, and what is tested here is the same with any renderer.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    for (bool image_first : {false, true}) {
        fs::remove_all(dir.str("cache"));
        SdlGraphics g(&sprites, assets, o);
        ASSERT_TRUE(g.ok()) << g.error();
        if (image_first) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_EQ(IMG_SavePNG(s, dir.str("ad.png").c_str()), 0);
            SDL_FreeSurface(s);
            EXPECT_GT(g.load_image(dir.str("ad.png")), 0);
        }
        for (int frame = 0; frame < 3; ++frame) {
            g.begin_frame(View{0, 0, 576, 1024});
            g.draw_sprite(sprites.get("spr_sky"), 0, {}, {});
            g.draw_text("12:34", {{100, 100}}, HAlign::left, VAlign::top, {});
            g.end_frame();
            ASSERT_TRUE(g.ok()) << g.error();
        }
        int kept = 0;
        for (auto& e : fs::recursive_directory_iterator(dir.str("cache")))
            kept += e.is_regular_file() && e.path().extension() == ".pix";
        EXPECT_EQ(kept, 1) << (image_first ? "with a picture file first" : "first frame");
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
}

TEST(SdlGraphics, PortFitsWindowWithBarsAndMapsPixelsToLayout) {
    struct Case {
        int out_w, out_h;
        View view;
        float px, py;        // an output pixel
        float lx, ly;        // where it lands in layout units
        int tex_w, tex_h, dst_x, dst_y;
    } cases[] = {
        // Same shape, one to one and twice the pixels.
        {576, 1024, {0, 0, 576, 1024}, 0, 0, 0, 0, 576, 1024, 0, 0},
        {1152, 2048, {0, 0, 576, 1024}, 576, 1024, 288, 512, 1152, 2048, 0, 0},
        // A wider window: bars left and right; a pixel on the bar lies left of the view.
        {1000, 1024, {0, 0, 576, 1024}, 212, 0, 0, 0, 576, 1024, 212, 0},
        {1000, 1024, {0, 0, 576, 1024}, 0, 100, -212, 100, 576, 1024, 212, 0},
        // A taller window: bars above and below.
        {576, 2000, {0, 0, 576, 1024}, 288, 488 + 512, 288, 512, 576, 1024, 0, 488},
        // A tablet view reaching past the layout, at half the pixels.
        {384, 512, {-96, 0, 768, 1024}, 0, 256, -96, 512, 384, 512, 0, 0},
        // The aspect clamp: a 575-wide view on a narrow phone.
        {1080, 2400, {0, 0, 575, 1024}, 540, 1200, 287.5f, 512, 1080, 1923, 0, 238},
    };
    for (const auto& c : cases) {
        PortFit f = fit_port(c.out_w, c.out_h, c.view.w, c.view.h);
        EXPECT_EQ(f.tex_w, c.tex_w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(f.tex_h, c.tex_h) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(f.dst_x, c.dst_x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(f.dst_y, c.dst_y) << c.out_w << "x" << c.out_h;
        float lx = 0, ly = 0;
        output_to_layout(f, c.view, c.px, c.py, lx, ly);
        EXPECT_NEAR(lx, c.lx, 0.6f) << c.out_w << "x" << c.out_h;
        EXPECT_NEAR(ly, c.ly, 0.6f) << c.out_w << "x" << c.out_h;
    }
    // Offscreen: one unit one pixel, whatever the output.
    PortFit f = fit_port(16, 16, 768, 1024, 1);
    EXPECT_EQ(f.tex_w, 768);
    EXPECT_EQ(f.tex_h, 1024);
}

TEST(SdlGraphics, TheViewShownGrowsToTheWindowsShapeSoNoBarsAreLeft) {
    struct Case {
        int out_w, out_h;
        View view, shown;
    } cases[] = {
        // The aspect clamp's 575-wide view on a 390 x 844 phone: 110 units more above and below.
        {390, 844, {0, 0, 575, 1024}, {0, -110.2f, 575, 1244.4f}},
        // A window wider than the view: more at the sides.
        {1000, 1024, {0, 0, 576, 1024}, {-212, 0, 1000, 1024}},
        // The view's own shape, and a tablet's view reaching past the layout already.
        {1152, 2048, {0, 0, 576, 1024}, {0, 0, 576, 1024}},
        {384, 512, {-96, 0, 768, 1024}, {-96, 0, 768, 1024}},
    };
    for (const auto& c : cases) {
        View s = shown_view(c.view, c.out_w, c.out_h);
        EXPECT_NEAR(s.left, c.shown.left, 0.5f) << c.out_w << "x" << c.out_h;
        EXPECT_NEAR(s.top, c.shown.top, 0.5f) << c.out_w << "x" << c.out_h;
        EXPECT_NEAR(s.w, c.shown.w, 0.5f) << c.out_w << "x" << c.out_h;
        EXPECT_NEAR(s.h, c.shown.h, 0.5f) << c.out_w << "x" << c.out_h;
        // It fills the window: no bars.
        PortFit f = fit_port(c.out_w, c.out_h, s.w, s.h);
        EXPECT_EQ(f.dst_x, 0);
        EXPECT_EQ(f.dst_y, 0);
    }
}

TEST(SdlInput, QuickTapIsDownForAFrameAndTouchMadeMouseEventsAreIgnored) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SdlInput in(nullptr);  // no graphics: positions pass through unchanged
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event down{}, up{}, fake{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    fake = down;
    fake.button.which = SDL_TOUCH_MOUSEID;
    fake.button.x = 99;
    push(fake);
    push(down);
    push(up);
    InputFrame f;
    in.poll(f);
    EXPECT_TRUE(f.f[0].pressed);
    EXPECT_TRUE(f.f[0].down);
    EXPECT_FALSE(f.f[0].released);
    EXPECT_EQ(f.f[0].x, 10);
    in.poll(f);
    EXPECT_FALSE(f.f[0].pressed);
    EXPECT_TRUE(f.f[0].released);
    EXPECT_FALSE(f.f[0].down);
    in.poll(f);
    EXPECT_FALSE(f.f[0].released);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A window that changes size or display is reported in the next frame's input, once.
TEST(SdlInput, WindowSizeChangeIsReportedOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SdlInput in(nullptr);
    for (Uint8 what : {Uint8(SDL_WINDOWEVENT_SIZE_CHANGED), Uint8(SDL_WINDOWEVENT_DISPLAY_CHANGED)}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
        InputFrame f;
        in.poll(f);
        EXPECT_TRUE(f.resized) << int(what);
        in.poll(f);
        EXPECT_FALSE(f.resized) << int(what);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Out of sight (minimized, hidden, without the focus, sent to the background) is a state
// that lasts until the window is back in front; going away is also reported as paused.
TEST(SdlInput, AwayLastsUntilTheWindowIsInFrontAgain) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SdlInput in(nullptr);
    struct Case {
        Uint32 type;
        Uint8 leave, back;  // window events, for SDL_WINDOWEVENT
        bool paused;
    } cases[] = {
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, false},
        {SDL_APP_WILLENTERBACKGROUND, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type) * 100 + c.leave);
        SDL_Event e{};
        e.type = c.type;
        e.window.event = c.leave;
        SDL_PushEvent(&e);
        InputFrame f;
        in.poll(f);
        EXPECT_TRUE(f.away);
        EXPECT_EQ(f.paused, c.paused);
        in.poll(f);
        EXPECT_TRUE(f.away);
        EXPECT_FALSE(f.paused);
        SDL_Event b{};
        b.type = c.type == SDL_APP_WILLENTERBACKGROUND ? Uint32(SDL_APP_DIDENTERFOREGROUND) : c.type;
        b.window.event = c.back;
        SDL_PushEvent(&b);
        in.poll(f);
        EXPECT_FALSE(f.away);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(SdlRecorder, WithoutMicrophoneRecordsSilenceOfTheRecordedLength) {
    TempDir dir;
    FolderStorage st(dir.str());
    long long clock = 5'000'000;
    SdlRecorder rec(&st, nullptr, nullptr, false, [&] { return clock; });
    EXPECT_EQ(rec.exists("1.dat"), 0);
    rec.start_rec("1.dat");
    clock += 1'500'000;
    rec.update();
    rec.stop_rec();
    ASSERT_EQ(rec.exists("1.dat"), 1);
    auto d = rec.duration("1.dat");
    ASSERT_TRUE(d.has_value());
    EXPECT_NEAR(*d, 1.5, 1.0 / 48000);
    EXPECT_EQ(st.size("1.dat"), 44 + 2 * 72000);
    int files = 0;
    for (auto& e : fs::directory_iterator(dir.p)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);  // no temporary left behind

    // Playback (silent) lasts as long as the recording.
    rec.start_play("1.dat");
    EXPECT_GT(rec.is_playing(), 0);
    clock += 1'400'000;
    EXPECT_GT(rec.is_playing(), 0);
    clock += 200'000;
    EXPECT_EQ(rec.is_playing(), 0);

    st.write("2.dat", "not a wave file at all, just text");
    EXPECT_FALSE(rec.duration("2.dat").has_value());
    rec.remove("1.dat");
    EXPECT_EQ(rec.exists("1.dat"), 0);
    EXPECT_FALSE(rec.duration("1.dat").has_value());
}

TEST(SdlAudio, SoundsFromSamplesPlayerPrioritiesAndTheRecorderChannel) {
    TempDir dir;
    FolderStorage st(dir.str("storage"));
    // One named sound of 40 s in the assets' sound folder.
    std::vector<int16_t> long_tone(8000 * 40, 1000);
    write_file(dir.str("assets/sounds/snd_long.wav"), wav_bytes(long_tone, 8000));
    write_file(dir.str("assets/sounds/sounds.json"), R"({"snd_long": {"seconds": 40}})");
    Assets assets(dir.str("assets"));
    SdlAudio audio(assets);
    ASSERT_TRUE(audio.awake());
    EXPECT_TRUE(audio.exists("snd_long"));
    EXPECT_DOUBLE_EQ(audio.length("snd_long"), 40);
    EXPECT_FALSE(audio.exists("snd_none"));
    EXPECT_EQ(audio.play("snd_none", 1, false), 0);

    // A sound made from samples at an odd rate lasts as long as its samples say.
    SoundHandle a = audio.play_pcm16(std::vector<int16_t>(22050 * 30, 500), 22050, "a.wav");
    SoundHandle b = audio.play_pcm16(std::vector<int16_t>(30464 * 30, 500), 30464, "b.wav");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_NEAR(audio.seconds(a), 30, 0.01);
    EXPECT_NEAR(audio.seconds(b), 30, 0.01);
    EXPECT_TRUE(audio.is_playing(a));
    EXPECT_TRUE(audio.is_playing_name("b.wav"));
    EXPECT_EQ(audio.play_pcm16({}, 22050, "empty"), 0);
    EXPECT_EQ(audio.play_pcm16({1, 2, 3}, 0, "no rate"), 0);
    audio.stop(a);
    EXPECT_FALSE(audio.is_playing(a));
    audio.update();
    EXPECT_EQ(audio.pcm_held(), 1);  // a's buffer is freed, b's kept while it plays

    // The recorder's playback has a channel of its own.
    st.write("1.dat", wav_bytes(std::vector<int16_t>(8000 * 30, 0), 8000));
    SdlRecorder rec(&st, &audio, nullptr, false);
    rec.start_play("1.dat");
    EXPECT_GT(rec.is_playing(), 0);

    // Fill every channel; b (priority 1) is the oldest of the lowest.
    std::vector<SoundHandle> low;
    for (int i = 1; i < SdlAudio::kChannels; ++i) low.push_back(audio.play("snd_long", 1, false));
    for (auto h : low) ASSERT_GT(h, 0);
    EXPECT_EQ(audio.play("snd_long", 0, false), 0);  // nothing below priority 0 to take over
    EXPECT_EQ(audio.play("snd_long", 1, false), 0);  // equal priority takes nothing either
    SoundHandle high = audio.play("snd_long", 2, true);
    ASSERT_GT(high, 0);
    EXPECT_TRUE(audio.is_playing(high));
    EXPECT_FALSE(audio.is_playing(b));
    EXPECT_TRUE(audio.is_playing(low.front()));
    EXPECT_GT(rec.is_playing(), 0);

    audio.set_gain(high, 0.5f);
    audio.stop_all();
    EXPECT_FALSE(audio.is_playing(high));
    EXPECT_FALSE(audio.is_playing_name("snd_long"));
    EXPECT_GT(rec.is_playing(), 0);  // stop_all leaves the recorder alone
    // The parents' volume switch turns everything down at once, the recorder's playback too.
    audio.set_volume(0.25f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
    audio.set_volume(1);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    rec.stop_play();
    EXPECT_EQ(rec.is_playing(), 0);
    audio.update();
    EXPECT_EQ(audio.pcm_held(), 0);
}

// An open device wakes its thread for every buffer even when silent: after a while of silence
// it is closed, and the next sound opens it again and plays in the same call.
TEST(SdlAudio, TheDeviceSleepsAfterSilenceAndTheNextSoundWakesIt) {
    TempDir dir;
    FolderStorage st(dir.str("storage"));
    write_file(dir.str("assets/sounds/snd_tick.wav"), wav_bytes(std::vector<int16_t>(400, 1000), 8000));
    write_file(dir.str("assets/sounds/sounds.json"), R"({"snd_tick": {"seconds": 0.05}})");
    Assets assets(dir.str("assets"));
    SdlAudio audio(assets);
    ASSERT_TRUE(audio.awake());
    audio.set_sleep_after(0.2);
    SdlRecorder rec(&st, &audio, nullptr, false);
    st.write("1.dat", wav_bytes(std::vector<int16_t>(400, 0), 8000));
    write_file(dir.str("x.ogg"), read_file_bytes(DIALBEE_SERVER_DATA "/voice/kr/3.ogg"));
    // Waits (on the wall clock, generously) for the device to close by itself.
    auto sleeps = [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (audio.awake() && std::chrono::steady_clock::now() < until) {
            audio.update();
            rec.update();
            SDL_Delay(10);
        }
        return !audio.awake();
    };
    struct Case {
        const char* what;
        std::function<bool()> sound;  // starts a sound on a sleeping device
    } cases[] = {
        {"a named sound", [&] { return audio.is_playing(audio.play("snd_tick", 1, false)); }},
        {"samples", [&] { return audio.is_playing(audio.play_pcm16(std::vector<int16_t>(800, 9), 16000, "s")); }},
        {"a stream", [&] {
             int s = audio.stream_open(dir.str("x.ogg"), "x.ogg");
             bool on = s && audio.is_playing(audio.stream_play(s));
             audio.stop_all();
             audio.stream_free(s);
             return on;
         }},
        {"the recorder's playback", [&] {
             rec.start_play("1.dat");
             return rec.is_playing() > 0;
         }},
    };
    int opened = 0;
    for (auto& c : cases) {
        ASSERT_TRUE(sleeps()) << c.what;
        EXPECT_LT(audio.sleeps_in(), 0);
        // Asleep, nothing plays and nothing breaks: the mixer has no channels now.
        EXPECT_FALSE(audio.any_playing());
        EXPECT_EQ(rec.is_playing(), 0);
        audio.stop_all();
        audio.update();
        EXPECT_TRUE(c.sound()) << c.what;
        EXPECT_TRUE(audio.awake()) << c.what;
        EXPECT_EQ(audio.reopened(), ++opened);
    }
    // Counting down while silent, not while a sound plays.
    audio.stop_all();
    rec.stop_play();
    audio.update();
    EXPECT_GE(audio.sleeps_in(), 0);
    audio.play("snd_tick", 1, true);
    audio.update();
    EXPECT_LT(audio.sleeps_in(), 0);
}

TEST(SdlAudio, SilentWithoutDeviceStillKnowsLengths) {
    TempDir dir;
    write_file(dir.str("sounds/sounds.json"), R"({"snd_x": {"seconds": 2.5}})");
    Assets assets(dir.str());
    SdlAudio audio(assets, nullptr, false);
    EXPECT_FALSE(audio.awake());
    EXPECT_DOUBLE_EQ(audio.length("snd_x"), 2.5);
    SoundHandle h = audio.play("snd_x", 1, false);
    EXPECT_GT(h, 0);
    EXPECT_TRUE(audio.is_playing(h));
    SoundHandle p = audio.play_pcm16(std::vector<int16_t>(16000, 0), 8000, "p.wav");
    EXPECT_NEAR(audio.seconds(p), 2.0, 1e-9);
    audio.stop_all();
    EXPECT_FALSE(audio.is_playing(h));
    write_file(dir.str("x.ogg"), read_file_bytes(DIALBEE_SERVER_DATA "/voice/kr/3.ogg"));
    write_file(dir.str("y.ogg"), "OggS and then nothing");
    EXPECT_GT(audio.stream_open(dir.str("x.ogg"), "x"), 0);
    EXPECT_EQ(audio.stream_open(dir.str("y.ogg"), "y"), 0);
    EXPECT_EQ(audio.stream_open(dir.str("missing.ogg"), "m"), 0);
    EXPECT_EQ(audio.streams_open(), 1);
}

// A stored Ogg file damaged in its header pages or its Vorbis headers: the window app's audio,
// with a mixer and without, and the runner's all refuse to stream it, and all take a whole
// one; the runner's trace never shows a sound the app would not play.
TEST(SdlAudio, StreamsTheSameOggFilesAsTheRunner) {
    const std::string ogg = read_file_bytes(DIALBEE_SERVER_DATA "/voice/kr/3.ogg");
    // The headers' packets begin right after their tags.
    const size_t id = ogg.find("\x01vorbis"), comment = ogg.find("\x03vorbis"),
                 setup = ogg.find("\x05vorbis");
    ASSERT_NE(setup, std::string::npos);
    auto with = [&](size_t at, const std::string& bytes) {
        std::string b = ogg;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The same bytes with every page's checksum made right again: what a decoder takes for
    // a sound page, so only the header's own fields can refuse it.
    auto resealed = [](std::string b) {
        for (size_t o = 0; o + 27 <= b.size();) {
            size_t page = 27 + static_cast<unsigned char>(b[o + 26]);
            for (size_t i = 0; i < static_cast<unsigned char>(b[o + 26]); ++i)
                page += static_cast<unsigned char>(b[o + 27 + i]);
            b.replace(o + 22, 4, std::string(4, '\0'));
            uint32_t crc = 0;
            for (size_t i = 0; i < page; ++i) {
                crc ^= static_cast<uint32_t>(static_cast<unsigned char>(b[o + i])) << 24;
                for (int k = 0; k < 8; ++k) crc = (crc << 1) ^ (crc & 0x80000000u ? 0x04c11db7u : 0);
            }
            b.replace(o + 22, 4, u32le(crc));
            o += page;
        }
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
        bool plays;
    } cases[] = {
        {"a whole file", ogg, true},
        {"another rate, its page sealed again", resealed(with(id + 12, u32le(44100))), true},
        {"another rate, its page's checksum left", with(id + 12, u32le(44100)), false},
        {"a sound page with a byte changed (the mixer passes over it)",
         with(ogg.size() - 100, "\x55"), true},
        {"cut in its last page", ogg.substr(0, ogg.size() - 9), false},
        {"no Vorbis in its first page", resealed(with(id + 1, "theora")), false},
        {"a later Vorbis version", resealed(with(id + 7, u32le(1))), false},
        {"no channels", resealed(with(id + 11, std::string(1, '\0'))), false},
        {"no rate", resealed(with(id + 12, u32le(0))), false},
        {"block sizes out of order", resealed(with(id + 28, "\x8b")), false},
        {"a vendor longer than its header", resealed(with(comment + 7, u32le(1u << 30))), false},
        {"no codebook where the setup's first must be", resealed(with(setup + 8, "XYZ")), false},
        {"a WAV under an Ogg name", read_file_bytes(DIALBEE_SERVER_DATA "/voice/kr/3.wav"), false},
        {"an error page", "<html>not found</html>", false},
    };
    TempDir dir;
    write_file(dir.str("sounds/sounds.json"), "{}");
    Assets assets(dir.str());
    SdlAudio mixer(assets);
    ASSERT_TRUE(mixer.awake()) << "the tests run with SDL's dummy audio driver";
    SdlAudio silent(assets, nullptr, false);
    SimSystem sys(SimOptions{}, nullptr);
    SimAudio sim(sys, "{}");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.str("x.ogg");
        write_file(path, c.bytes);
        EXPECT_EQ(ogg_vorbis_playable(c.bytes), c.plays);
        EXPECT_EQ(mixer.stream_open(path, "x") != 0, c.plays);
        EXPECT_EQ(silent.stream_open(path, "x") != 0, c.plays);
        EXPECT_EQ(sim.stream_open(path, "x") != 0, c.plays);
    }
}

TEST(SdlPush, RegistersOnceWithAKeptTokenAndReadsTheInbox) {
    TempDir dir;
    FolderStorage st(dir.str());
    long long clock = 0;
    std::string token;
    {
        SdlPush push(&st, [&] { return clock; });
        std::vector<PushReport> out;
        push.poll(out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, "register");
        EXPECT_EQ(out[0].status, 1);
        token = out[0].token;
        EXPECT_FALSE(token.empty());
        out.clear();

        st.write(SdlPush::kInboxFile, "{\"sid\": 7}\n\n{\"sid\": 8, \"t\": \"x\"}\r\n");
        push.poll(out);  // checked less than a second ago
        EXPECT_TRUE(out.empty());
        clock += SdlPush::kPollUs;
        push.poll(out);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, "remote");
        EXPECT_EQ(out[0].data, "{\"sid\": 7}");
        EXPECT_EQ(out[1].data, "{\"sid\": 8, \"t\": \"x\"}");
        EXPECT_FALSE(st.exists(SdlPush::kInboxFile));
        out.clear();
        clock += SdlPush::kPollUs;
        push.poll(out);
        EXPECT_TRUE(out.empty());
    }
    // Offline, the token waits for the network, as a real service's does.
    SdlSystem sys;
    sys.set_network(false);
    SdlPush again(&st, [&] { return clock; }, &sys);
    std::vector<PushReport> out;
    again.poll(out);
    again.poll(out);
    EXPECT_TRUE(out.empty());
    sys.set_network(true);
    again.poll(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].token, token);
}

TEST(SdlSystem, OpensOnlyHarmlessLinks) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://play.google.com/store/apps/dev?id=nestlark", true},
        {"market://details?id=dbg.com.nestlark.dialbee", true},
        {"mailto:support@nestlark.com", true},
        {"http://127.0.0.1:8370/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://a b", false},
        {"--help", false},
        {"https://", false},
    };
    for (const auto& c : cases) EXPECT_EQ(SdlSystem::url_allowed(c.url), c.ok) << c.url;
}

// SDL's disk driver stands in for a microphone: it captures from a raw file, so the whole
// path (capture device, queue, WAV file, mixer playback) runs for real.
TEST(SdlRecorder, CapturedSoundIsKeptAsWavAndPlaysBackOnItsChannel) {
    TempDir dir;
    std::string raw;
    for (int i = 0; i < 48000 * 3; ++i) {
        auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 48000.0));
        raw.append(reinterpret_cast<const char*>(&s), 2);
    }
    write_file(dir.str("mic.raw"), raw);
    dbt::set_env("SDL_AUDIODRIVER", "disk");
    dbt::set_env("SDL_DISKAUDIOFILEIN", dir.str("mic.raw"));
    dbt::set_env("SDL_DISKAUDIOFILE", dbt::null_device());
    {
        FolderStorage st(dir.str("storage"));
        Assets none(dir.str("no-sounds"));
        SdlAudio audio(none);
        ASSERT_TRUE(audio.awake());
        SdlRecorder rec(&st, &audio, nullptr, true);
        rec.start_rec("1.dat");
        for (int i = 0; i < 25; ++i) {
            SDL_Delay(20);
            rec.update();
        }
        rec.stop_rec();
        auto bytes = st.read_all("1.dat");
        ASSERT_TRUE(bytes.has_value());
        auto d = wav_duration(*bytes);
        ASSERT_TRUE(d.has_value());
        EXPECT_GT(*d, 0.1);
        EXPECT_LE(*d, 3.0);
        int peak = 0;
        for (size_t i = 44; i + 1 < bytes->size(); i += 2) {
            int16_t s;
            std::memcpy(&s, bytes->data() + i, 2);
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_NEAR(peak, 8000, 80);  // the tone itself, not silence

        rec.start_play("1.dat");
        EXPECT_EQ(rec.is_playing(), 1);
        EXPECT_TRUE(Mix_Playing(SdlAudio::kRecorderChannel));
        audio.stop_all();  // leaves the recorder's channel alone
        EXPECT_EQ(rec.is_playing(), 1);
        rec.stop_play();
        EXPECT_EQ(rec.is_playing(), 0);
    }
    dbt::unset_env("SDL_DISKAUDIOFILEIN");
    dbt::unset_env("SDL_DISKAUDIOFILE");
    dbt::set_env("SDL_AUDIODRIVER", "dummy");
}

TEST(RasterCache, KeepsPixelsWhileTheSvgIsTheSameAndOnlyForTheCurrentScale) {
    TempDir dir;
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='2'/>";
    const uint64_t hash = RasterCache::hash(svg);
    RasterCache cache(dir.str("cache"));
    cache.set_scale("576x1024");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 8; ++i) static_cast<Uint32*>(s->pixels)[i] = 0x01020304u * (i + 1);
    EXPECT_EQ(cache.load("spr_a", 0, hash, 4, 2), nullptr);
    cache.store("spr_a", 0, hash, 4, 2, s);
    SDL_Surface* got = cache.load("spr_a", 0, hash, 4, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(std::memcmp(got->pixels, s->pixels, 4 * 4), 0);
    EXPECT_EQ(std::memcmp(static_cast<Uint8*>(got->pixels) + got->pitch,
                          static_cast<Uint8*>(s->pixels) + s->pitch, 4 * 4), 0);
    SDL_FreeSurface(got);
    EXPECT_EQ(cache.load("spr_a", 1, hash, 4, 2), nullptr);  // another frame
    EXPECT_EQ(cache.load("spr_a", 0, hash, 8, 4), nullptr);  // another size
    // Asked at 5 x 2, the rasterizer kept the shape and made 4 x 2: found by what was asked.
    cache.store("spr_a", 2, hash, 5, 2, s);
    got = cache.load("spr_a", 2, hash, 5, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->w, 4);
    SDL_FreeSurface(got);

    // An edited picture is rasterized again, even with the same length (and any file time).
    std::string edited = svg;
    edited[edited.find("'4'") + 1] = '5';
    ASSERT_EQ(edited.size(), svg.size());
    EXPECT_EQ(cache.load("spr_a", 0, RasterCache::hash(edited), 4, 2), nullptr);

    // A later start at the same scale finds them; a start at another scale removes them.
    {
        RasterCache again(dir.str("cache"));
        again.set_scale("576x1024");
        got = again.load("spr_a", 0, hash, 4, 2);
        ASSERT_NE(got, nullptr);
        SDL_FreeSurface(got);
        fs::create_directories(dir.str("cache/old-flat-file-dir"));
        write_file(dir.str("cache/spr_b.0.4x2.raw"), "from an older cache");
        again.set_scale("1152x2048");
        again.store("spr_a", 0, hash, 8, 4, s);
        std::vector<std::string> left;
        for (auto& e : fs::directory_iterator(dir.str("cache")))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"1152x2048"});
        again.set_scale("576x1024");
        EXPECT_EQ(again.load("spr_a", 0, hash, 4, 2), nullptr);
    }

    // A cut-short file is not used.
    cache.set_scale("576x1024");
    cache.store("spr_a", 0, hash, 4, 2, s);
    for (auto& e : fs::recursive_directory_iterator(dir.str("cache")))
        if (e.is_regular_file()) fs::resize_file(e.path(), fs::file_size(e.path()) - 3);
    EXPECT_EQ(cache.load("spr_a", 0, hash, 4, 2), nullptr);
    for (auto& e : fs::recursive_directory_iterator(dir.str("cache")))
        if (e.is_regular_file()) EXPECT_EQ(e.path().extension(), ".pix");  // no temporaries left

    RasterCache off("");
    off.set_scale("576x1024");
    off.store("spr_a", 0, hash, 4, 2, s);
    EXPECT_EQ(off.load("spr_a", 0, hash, 4, 2), nullptr);
    EXPECT_FALSE(fs::exists(dir.str("576x1024")));
    SDL_FreeSurface(s);
}

// Pictures that will not pack (noise) fill the folder past its cap: the ones used longest ago
// go, and one bigger than the cap alone is not kept at all.
TEST(RasterCache, HoldsAtMostItsCapDroppingThePicturesUsedLongestAgo) {
    TempDir dir;
    RasterCache cache(dir.str("cache"));
    cache.set_scale("576x1024");
    std::mt19937 rng(3);
    auto noise = [&](int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
        for (int i = 0; i < side * side; ++i) static_cast<Uint32*>(s->pixels)[i] = rng() | 0xff000000u;
        return s;
    };
    auto held = [&] {
        std::uintmax_t sum = 0;
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(dir.str("cache/576x1024"))) {
            sum += e.file_size();
            names.push_back(e.path().filename().string().substr(0, 5));
        }
        std::sort(names.begin(), names.end());
        return std::make_pair(sum, names);
    };
    SDL_Surface* s = noise(1024);  // about 4 MB packed
    cache.store("spr_a", 0, 1, 1024, 1024, s);
    cache.store("spr_b", 0, 1, 1024, 1024, s);
    // Stored two hours and one hour ago (a file system may keep whole seconds only)...
    const auto now = fs::file_time_type::clock::now();
    for (auto& e : fs::directory_iterator(dir.str("cache/576x1024")))
        fs::last_write_time(e.path(), now - std::chrono::hours(
                                          e.path().filename().string().rfind("spr_a", 0) == 0 ? 2 : 1));
    // ...and a used again now: b is the one used longest ago.
    SDL_FreeSurface(cache.load("spr_a", 0, 1, 1024, 1024));
    cache.store("spr_c", 0, 1, 1024, 1024, s);
    auto [bytes, names] = held();
    EXPECT_LE(bytes, static_cast<std::uintmax_t>(RasterCache::kCap));
    EXPECT_EQ(names, (std::vector<std::string>{"spr_a", "spr_c"}));
    SDL_FreeSurface(s);
    s = noise(2048);  // about 16 MB packed
    cache.store("spr_d", 0, 1, 2048, 2048, s);
    EXPECT_EQ(cache.load("spr_d", 0, 1, 2048, 2048), nullptr);
    EXPECT_EQ(held().second, (std::vector<std::string>{"spr_a", "spr_c"}));
    SDL_FreeSurface(s);
}

namespace {
// Sets environment variables for one scope and puts the old values back.
class EnvScope {
public:
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) dbt::set_env(name, value);
        else dbt::unset_env(name);
    }
    ~EnvScope() {
        for (auto& [n, v] : saved_) {
            if (v) dbt::set_env(n, *v);
            else dbt::unset_env(n);
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};
}  // namespace

// The desktop's locale and time zone come from the environment first; a value that is not a
// locale or a zone name is passed over.
TEST(SdlDevice, LocaleAndTimeZoneFromTheSystem) {
#if defined(_WIN32)
    // The user's locale in the desktops' form ("en_US"), the zone by its Windows name.
    const std::string loc = SdlDevice().get_loc();
    EXPECT_EQ(loc, SdlDevice::locale_from(loc));
    EXPECT_EQ(loc.find('-'), std::string::npos) << loc;
    EXPECT_EQ(loc, db::win_user_locale());
    const std::string tz = SdlDevice().get_tz();
    EXPECT_EQ(tz, db::win_time_zone());
    EXPECT_TRUE(db::win_plausible_zone(tz)) << tz;
    for (const char* ok : {"W. Europe Standard Time", "UTC+12", "Pacific Standard Time (Mexico)"})
        EXPECT_TRUE(db::win_plausible_zone(ok)) << ok;
    for (const std::string& bad : {std::string(), std::string("a/b"), std::string("x;rm -rf"),
                                  std::string("a\\b"), std::string(129, 'a')})
        EXPECT_FALSE(db::win_plausible_zone(bad)) << bad;
#else
    struct Loc {
        const char *all, *messages, *lang, *want;
    } locs[] = {{"ru_RU.UTF-8", nullptr, "de_DE.UTF-8", "ru_RU"},
                {"", "pt_BR@euro", "de_DE", "pt_BR"},
                {"C", nullptr, "fr_FR.UTF-8", "fr_FR"},
                {"POSIX", "x;rm -rf", "it_IT", "it_IT"}};
    for (auto c : locs) {
        EnvScope env;
        env.set("LC_ALL", c.all);
        env.set("LC_MESSAGES", c.messages);
        env.set("LANG", c.lang);
        EXPECT_EQ(SdlDevice().get_loc(), c.want) << c.all;
    }
    struct Tz {
        const char* tz;
        const char* want;  // nullptr: whatever the machine says, but a zone name
    } zones[] = {{"Europe/Paris", "Europe/Paris"}, {":Asia/Tokyo", "Asia/Tokyo"},
                 {"../../etc/passwd", nullptr}, {"", nullptr}};
    for (auto z : zones) {
        EnvScope env;
        env.set("TZ", z.tz);
        const std::string got = SdlDevice().get_tz();
        if (z.want) EXPECT_EQ(got, z.want);
        else {
            EXPECT_TRUE(SdlDevice::plausible_zone(got)) << got;
            EXPECT_EQ(got.find(".."), std::string::npos) << got;
        }
    }
#endif
    SdlDevice d;
    EXPECT_EQ(d.get_name(), "");
    EXPECT_EQ(d.get_id(), "");
    EXPECT_EQ(d.pack_installed("com.nestlark.dialbee"), 0);
}

// The window app's keys: a back key shows the exit prompt, a second one ends the app, which
// is what the window loop waits for.
TEST(SdlInput, TwoBackKeysOnTheMainScreenEndTheApp) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    dbt::App a;
    a.boot().frames(2);
    SdlInput in(nullptr);
    a.w->platform.input = &in;
    auto key = [](SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    };
    key(SDLK_AC_BACK);
    a.frames(1);
    EXPECT_EQ(a.first<obj_ex>()->exitable, 1);
    EXPECT_FALSE(a.g().quit_requested());
    a.frames(30);
    key(SDLK_ESCAPE);
    a.frames(1);
    EXPECT_TRUE(a.g().quit_requested());
    EXPECT_EQ(a.events("quit").size(), 1u);
    a.w->platform.input = a.w->input;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The keyboard's digits, by their place (the row above the letters, the number pad with or
// without Num Lock), press the keypad's keys and Enter the call key, as clicks on them do.
TEST(SdlInput, DigitKeysAndEnterPressTheKeypadAsClicksDo) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    dbt::App a;
    a.boot().frames(2);
    ASSERT_TRUE(a.frames_until([&] { return a.first<obj_panel>()->x <= a.g().view.left; }));
    SdlInput in(nullptr);
    a.w->platform.input = &in;
    auto key = [](SDL_Scancode s, Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = s;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    };
    struct Case {
        SDL_Scancode place;
        SDL_Keycode sym;  // what the layout makes of it
        const char* sound;
    } cases[] = {
        {SDL_SCANCODE_3, SDLK_QUOTEDBL, "snd_note3"},  // AZERTY's 3 without shift
        {SDL_SCANCODE_KP_4, SDLK_KP_4, "snd_note4"},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, "snd_note5"},
        {SDL_SCANCODE_A, SDLK_a, nullptr},
        {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.place));
        size_t m = a.mark();
        key(c.place, SDL_KEYDOWN, c.sym);
        a.frames(1);
        std::vector<std::string> want;
        if (c.sound) want.push_back(c.sound);
        EXPECT_EQ(dbt::names(a.events_since(m, "sound")), want);
        key(c.place, SDL_KEYUP, c.sym);
        a.frames(1);
    }
    EXPECT_EQ(a.first<obj_dialer>()->str, "345");
    // A held key presses once; the call key rings the character on the display.
    key(SDL_SCANCODE_KP_ENTER, SDL_KEYDOWN, SDLK_KP_ENTER);
    a.frames(1);
    key(SDL_SCANCODE_KP_ENTER, SDL_KEYUP, SDLK_KP_ENTER);
    ASSERT_TRUE(a.frames_until([&] { return a.room() == Room::room_call; }));
    a.w->platform.input = a.w->input;
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
