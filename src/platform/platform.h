// The app's view of the machine it runs on. core/ and the feature folders use only
// these interfaces; platform/sdl/ and platform/sim/ implement them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

// Only the name: the files that write trace lines include the whole library.
#include <nlohmann/json_fwd.hpp>

#include "platform/sprites.h"
#include "platform/storage.h"

namespace db {

using json = nlohmann::json;

// Frames per second: the app counts time in frames, and every backend paces it so.
inline constexpr int R = 60;

struct Color {
    uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Color&) const = default;
};
inline constexpr Color c_white{255, 255, 255};
inline constexpr Color c_black{0, 0, 0};

// A window of layout space, in layout units.
// The window of layout space on the display: its top-left corner and size, layout units.
struct View {
    float left = 0, top = 0, w = 576, h = 1024;
    bool operator==(const View&) const = default;
};

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

// The draw calls' values, in layout units.
struct Vec2 {
    float x = 0, y = 0;
};
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};
// Where a picture or a text goes: its origin at pos, scaled (a negative scale mirrors it),
// turned by angle.
struct Xform {
    Vec2 pos;
    Vec2 scale{1, 1};
    float angle = 0;
};
// The colour a picture is multiplied by, and its opacity (0 to 1).
struct Tint {
    Color color = c_white;
    float alpha = 1;
};

// ---- pictures and text --------------------------------------------------------------
// All positions are layout units. Angles are degrees counter-clockwise, y down.
class Graphics {
public:
    virtual ~Graphics() = default;
    // Starts a frame drawn into a port of the view's size.
    virtual void begin_frame(const View& view) = 0;
    // A frame whose picture is the same as the last one shown is neither drawn nor presented.
    virtual void end_frame() = 0;
    // Whether the last frame ended showed something other than the one before it; true
    // where a backend cannot tell.
    virtual bool changed() const { return true; }
    // A whole frame of a sprite, its origin at the transform's position.
    virtual void draw_sprite(const SpriteDef& s, int frame, const Xform& at, Tint tint) = 0;
    // A piece (in sprite units) of a frame, the piece's top-left at pos; never turned.
    virtual void draw_sprite_part(const SpriteDef& s, int frame, const Rect& piece, Vec2 pos,
                                  Vec2 scale, Tint tint) = 0;
    // Filled rectangle from one corner to the other.
    virtual void draw_rect(Vec2 from, Vec2 to, Tint tint) = 0;
    // Text in the default font font0 (DejaVu), size 1 = the font's design size; the
    // transform's position is placed by the alignments.
    virtual void draw_text(const std::string& utf8, const Xform& at, HAlign ha, VAlign va,
                           Tint tint) = 0;
    virtual float text_width(const std::string& utf8) = 0;
    virtual float text_height(const std::string& utf8) = 0;
    // Pictures loaded from files in storage (house ads). 0 means not loaded.
    virtual int load_image(const std::string& abs_path) = 0;
    virtual void free_image(int id) = 0;
    virtual void draw_image_stretched(int id, const Rect& to, float alpha) = 0;
    // Writes the last finished frame as PNG; false when this backend cannot.
    virtual bool screenshot(const std::string& png_path) = 0;
};

// ---- sound ---------------------------------------------------------------------------
// A handle names one playing instance; 0 is "nothing played".
using SoundHandle = int;

class Audio {
public:
    virtual ~Audio() = default;
    virtual bool exists(const std::string& name) = 0;
    virtual double length(const std::string& name) = 0;  // seconds, 0 when unknown
    virtual SoundHandle play(const std::string& name, int prio, bool loop) = 0;
    virtual bool is_playing(SoundHandle h) = 0;
    virtual bool is_playing_name(const std::string& name) = 0;
    virtual void stop(SoundHandle h) = 0;
    virtual void stop_name(const std::string& name) = 0;
    virtual void stop_all() = 0;
    virtual void set_gain(SoundHandle h, float gain) = 0;
    // The gain of everything the app plays, the recorder's playback included (1 = as made).
    virtual void set_volume(float gain) = 0;
    // Signed 16-bit mono samples; label is what traces and logs call it (the file path).
    virtual SoundHandle play_pcm16(std::vector<int16_t> samples, int rate,
                                   const std::string& label) = 0;
    // Streams from files (OGG). 0 means the file could not be opened.
    virtual int stream_open(const std::string& abs_path, const std::string& label) = 0;
    virtual SoundHandle stream_play(int stream) = 0;
    virtual void stream_free(int stream) = 0;
    virtual int streams_open() const = 0;
    // Whether any sound (a recording's playback included) is playing.
    virtual bool any_playing() = 0;
    // Called once a frame, after drawing.
    virtual void update() = 0;
};

// ---- fingers and keys ------------------------------------------------------------------
struct Finger {
    bool down = false;      // is down now
    bool pressed = false;   // went down in this frame
    bool released = false;  // went up in this frame
    float x = 0, y = 0;     // layout units
};

// A file the user gave the app: dropped on its window or page, picked in the browser's file
// chooser, or the runner's `drop`. Bytes beyond kMaxUserFile are not read.
struct UserFile {
    static constexpr size_t kMaxUserFile = 8u << 20;
    std::string name;
    std::string bytes;
    bool too_big = false;
};

// A keyboard key that presses an element of the screen: a digit '0'..'9', or '\n' for
// Enter (the call key).
struct KeyChange {
    char key = 0;
    bool down = false;  // pressed; false: let go
};

struct InputFrame {
    Finger f[5];                  // by finger number; the mouse is finger 0
    std::vector<KeyChange> keys;  // keyboard keys that press the screen's keys, in order
    bool back = false;            // the back key went down in this frame
    bool space = false;           // the space key went down in this frame
    bool paused = false;  // the OS reported the app paused in this frame
    bool away = false;    // the app is not in front: in the background, hidden, minimized or
                          // another window has the focus (a state, not an event)
    bool close = false;   // the window was closed (desktop only)
    bool resized = false; // the display (a desktop's window) changed size or moved to another
    std::vector<UserFile> files;  // given to the app in this frame
};

class Input {
public:
    virtual ~Input() = default;
    // Gathers what happened since the last call; positions mapped through the view
    // last passed to Graphics::begin_frame.
    virtual void poll(InputFrame& out) = 0;
};

// ---- HTTP ---------------------------------------------------------------------------
struct HttpEvent {
    int handle = 0;          // what get_text or get_file gave for the request
    int status = 0;          // 0 finished, >0 file download in progress, <0 failed
    std::string result;      // answer text, or the storage name of the saved file
    std::string url;         // the request's address, as asked
    int http_code = -1;      // -1 when the notification carries none
    long long length = -1;   // announced length, -1 when unknown
};

// Every request ends with one final notification (status 0 or negative), unless it is
// cancelled first. The rules an answer must meet are those of platform/transfer_rules.h.
class Http {
public:
    virtual ~Http() = default;
    virtual int get_text(const std::string& url) = 0;
    // Saved to a temporary name and renamed to dest (a storage name) only when the whole
    // file came with a success code; anything else fails and leaves dest as it was.
    virtual int get_file(const std::string& url, const std::string& dest) = 0;
    // Nobody waits for it any more: it stops, its temporary goes, and nothing more is told
    // of it. An unknown or ended handle is ignored.
    virtual void cancel(int handle) = 0;
    // Drives transfers; appends the notifications that are due.
    virtual void poll(std::vector<HttpEvent>& out) = 0;
    // Whether a request has not been told of to its end yet (running, waiting its turn, or
    // its final notification due).
    virtual bool busy() const = 0;
    // Moves the transfers on for up to ms milliseconds while the frame loop waits, returning
    // as soon as there is nothing to wait on; what ends is told at the next poll. False
    // where the client cannot wait (the loop then sleeps by itself).
    virtual bool wait(int ms) { return false; }
};

// ---- voice recorder ----------------------------------------------------------------
class Recorder {
public:
    virtual ~Recorder() = default;
    // Whether there is a microphone the app may use. Where finding out takes the user's
    // word (a browser's permission), probe() starts asking and the answer comes later.
    enum class Mic { asking, ready, none };
    virtual void probe() {}
    virtual Mic microphone() = 0;
    // The loudest sample the microphone gave in the last frame of a recording, 0 to 1
    // (0 when not recording).
    virtual float level() = 0;
    virtual void start_rec(const std::string& name) = 0;
    virtual void stop_rec() = 0;
    virtual void start_play(const std::string& name) = 0;
    virtual void stop_play() = 0;
    virtual int is_playing() = 0;
    virtual int exists(const std::string& name) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual std::optional<double> duration(const std::string& name) = 0;
    virtual void update() = 0;  // once a frame
};

// ---- banner ad --------------------------------------------------------------------------
class Banner {
public:
    virtual ~Banner() = default;
    virtual void create(const std::string& unit, int size_type) = 0;
    virtual void move(int x, int y) = 0;  // display pixels; (-1, -1) hides
    virtual int width() = 0;
    virtual int height() = 0;
};

// ---- push notifications -----------------------------------------------------------------
struct PushReport {
    std::string kind;   // "register" or "remote"
    int status = 1;     // 0 failure
    std::string error;  // why it failed
    std::string token;  // register
    std::string data;   // remote: JSON text
};

class Push {
public:
    virtual ~Push() = default;
    virtual void poll(std::vector<PushReport>& out) = 0;
};

// ---- device services -------------------------------------------------------------------
class Device {
public:
    virtual ~Device() = default;
    virtual std::string get_name() = 0;  // installed package name (Android)
    virtual std::string get_id() = 0;    // device identifier (Android)
    virtual std::string get_loc() = 0;   // locale
    virtual std::string get_tz() = 0;    // time zone
    virtual int pack_installed(const std::string& package) = 0;
};

// ---- the rest of the system ----------------------------------------------------------
enum class PlatformKind { android, ios, windows, other };

// What a system offers or asks for, where feature code would otherwise ask which system it
// is. The names of things (the package name, the banner's ad units) still go by the kind.
struct Capabilities {
    bool own_window = false;      // the app's window, not the display, is its screen (Windows)
    bool device_id = false;       // the system gives the device identifier (Android)
    bool push_time_zone = false;  // push registers with the time zone and keeps its token (Android)
    bool house_ad_unflagged = false;  // a house ad is offered with the ads flag off (Windows)
};
inline Capabilities capabilities(PlatformKind kind) {
    Capabilities c;
    c.own_window = c.house_ad_unflagged = kind == PlatformKind::windows;
    c.device_id = c.push_time_zone = kind == PlatformKind::android;
    return c;
}

struct LocalTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int millisecond = 0;  // within the second (a clock that shows minutes sleeps until one turns)
};

struct DisplayInfo {
    int w = 1080, h = 1920;  // pixels
    float dpi = 480;
    int window_w = 1080, window_h = 1920;  // the app's window (Windows)
};

class System {
public:
    virtual ~System() = default;
    virtual PlatformKind kind() = 0;
    Capabilities caps() { return capabilities(kind()); }
    virtual bool debug_mode() = 0;
    virtual LocalTime local_time() = 0;
    virtual long long now_us() = 0;  // since the app started
    virtual DisplayInfo display() = 0;
    virtual std::string os_lang() = 0;  // two letters
    // 64 bits from the operating system's random source, for what must not be guessed
    // (the device identifier); the sim backend draws them from its seed.
    virtual uint64_t random_u64() {
        std::random_device rd;
        return (static_cast<uint64_t>(rd()) << 32) ^ rd();
    }
    virtual bool network() = 0;
    virtual void log(const std::string& line) = 0;  // debug log
    virtual void crumb(const std::string& line) = 0;
    virtual void crash_text_on() = 0;
    virtual void analytics(const std::string& name) = 0;
    virtual void open_url(const std::string& url) = 0;
    // Hands a file to the user (the downloads folder of a desktop, a browser's download):
    // gives where it went, for the message, or "" when it could not be saved.
    virtual std::string save_file(const std::string& name, const std::string& bytes) = 0;
    // Opens the system's file chooser and gives true (the file chosen comes as a UserFile);
    // false where there is none and the user drops the file on the window instead.
    virtual bool pick_file() = 0;
    // Shows a message in a window of the system's own and gives true, or gives false where
    // the system has none (the app then draws it itself). Never blocks.
    virtual bool message_dialog(const std::string& text) = 0;
    virtual void quit() = 0;
    virtual bool quit_requested() = 0;
    // One JSON line of the scripted runner's trace; the window app ignores it.
    virtual void trace(json line) = 0;
    // Frame number stamped on trace lines from now on.
    virtual void set_frame(int frame) = 0;
};

// What a frame step tells the loop: whether the app goes on, and how many of the coming
// frames it is sure to spend changing nothing (no picture, sound or request) unless input,
// an answer or a report comes. The loop may sleep through those and run them on waking.
struct StepResult {
    bool more = true;
    int quiet = 0;
};
// The one function a backend calls once per frame. `late` is a frame the app said would be
// quiet, run after the loop slept through its time: no input is taken and nothing drawn.
using FrameStep = std::function<StepResult(bool late)>;

// Everything together. Each backend builds a whole one (make_sdl_platform, make_sim_platform)
// that owns its services; every service is always there, so nothing above platform/ checks
// for a missing one. The members are plain pointers so that a test can stand one in.
class Platform {
public:
    virtual ~Platform() = default;
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    Graphics* gfx = nullptr;
    Audio* audio = nullptr;
    Input* input = nullptr;
    Storage* storage = nullptr;
    Http* http = nullptr;
    Recorder* rec = nullptr;
    Banner* banner = nullptr;
    Push* push = nullptr;
    Device* device = nullptr;
    System* sys = nullptr;
    const SpriteSet* sprites = nullptr;

    // Calls step once per frame, R frames a second (as fast as it can on the sim backend),
    // until the app has ended. The pacing is the backend's: a desktop loop, a browser's
    // animation frames; between frames it sleeps, through the quiet ones too.
    virtual void run(const FrameStep& step) = 0;
    // Why run() stopped before the app ended (the window could not be drawn into); "" when
    // it did not.
    std::string failure;

protected:
    Platform() = default;
};

}  // namespace db
