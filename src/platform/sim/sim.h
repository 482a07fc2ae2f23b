// The frame-stepped backend: deterministic, everything it is asked to do goes to the trace.
#pragma once

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/platform.h"
#include "platform/assets.h"
#include "platform/traced.h"

namespace db {

struct SimOptions {
    PlatformKind kind = PlatformKind::other;
    bool debug = false;
    LocalTime clock{2026, 1, 31, 7, 3, 0};
    std::string lang = "en";
    bool network = false;
    DisplayInfo display{1080, 1920, 480, 1080, 1920};
    std::string sound_dir;                 // "" = the app's sounds; else a folder with a sounds.json (tests)
    std::set<std::string> installed;       // packages the device reports installed
    unsigned seed = 1;                     // of the random source
    // What the microphone hears: "" silence, "none" no microphone, else a WAV file's path.
    std::string microphone;
    std::string downloads;                 // where saved files go; "" saving fails
};

class SimSystem : public System {
public:
    SimSystem(const SimOptions& o, std::FILE* trace_out);
    PlatformKind kind() override { return o_.kind; }
    bool debug_mode() override { return o_.debug; }
    LocalTime local_time() override;
    long long now_us() override { return static_cast<long long>(frame_) * 1000000 / R; }
    DisplayInfo display() override { return o_.display; }
    std::string os_lang() override { return o_.lang; }
    // Deterministic, so a script gives the same trace every time.
    uint64_t random_u64() override { return random_(); }
    bool network() override { return network_; }
    void set_network(bool on) { network_ = on; }
    void set_display(const DisplayInfo& d) { o_.display = d; }
    void log(const std::string& line) override;
    void crumb(const std::string& line) override;
    void crash_text_on() override {}
    void analytics(const std::string& name) override;
    void open_url(const std::string& url) override;
    bool message_dialog(const std::string& text) override;
    std::string save_file(const std::string& name, const std::string& bytes) override;
    bool pick_file() override;
    void quit() override;
    bool quit_requested() override { return quit_; }
    void trace(json line) override;
    void set_frame(int frame) override { frame_ = frame; }
    int frame() const { return frame_; }
    // Every line written, for in-process tests.
    std::vector<json> lines;
    bool keep_lines = false;
    long long written() const { return written_; }  // lines so far

private:
    SimOptions o_;
    std::FILE* out_;
    bool network_;
    std::mt19937_64 random_;
    bool quit_ = false;
    int frame_ = 0;
    long long written_ = 0;
};

// Plays in frame time: a sound of L seconds plays for L x R frames.
class SimAudio : public Audio {
public:
    // manifest: the text of a sounds.json, which gives every sound's length.
    SimAudio(System& sys, const std::string& manifest);
    // The lengths another one read.
    SimAudio(System& sys, const SimAudio& lengths_of) : sys_(sys), lengths_(lengths_of.lengths_) {}
    bool exists(const std::string& name) override { return lengths_.count(name) > 0; }
    double length(const std::string& name) override;
    SoundHandle play(const std::string& name, int prio, bool loop) override;
    bool is_playing(SoundHandle h) override;
    bool is_playing_name(const std::string& name) override;
    bool any_playing() override;
    void stop(SoundHandle h) override;
    void stop_name(const std::string& name) override;
    void stop_all() override;
    void set_gain(SoundHandle h, float gain) override;
    // Traced when it changes.
    void set_volume(float gain) override;
    float volume() const { return volume_; }
    SoundHandle play_pcm16(std::vector<int16_t> samples, int rate, const std::string& label) override;
    int stream_open(const std::string& abs_path, const std::string& label) override;
    SoundHandle stream_play(int stream) override;
    void stream_free(int stream) override;
    int streams_open() const override { return static_cast<int>(streams_.size()); }
    void update() override;

    struct Voice {
        std::string name;  // a sound's name, or empty for files
        std::string file;  // label of a buffer or stream
        long long start = 0, frames = 0;
        bool loop = false;
        float gain = 1;
        int sample_rate = 0;
        int stream = 0;
    };
    const std::map<SoundHandle, Voice>& voices() const { return voices_; }
    // The handle of the latest sound still playing under this name or label, 0 if none.
    SoundHandle last(const std::string& name_or_file) const;

private:
    bool playing(const Voice& v) const { return v.loop || now_ < v.start + v.frames; }
    SoundHandle start(Voice v, int prio);
    void trace_stop(const Voice& v);
    System& sys_;
    std::map<std::string, double> lengths_;
    std::map<SoundHandle, Voice> voices_;
    std::map<int, std::pair<std::string, double>> streams_;  // label, seconds
    SoundHandle next_ = 1;
    int next_stream_ = 1;
    long long now_ = 0;
    float volume_ = 1;
};

// Seconds of an Ogg Vorbis file's bytes from its first and last pages; 0 when unreadable.
double ogg_seconds_of(const std::string& bytes);

class SimInput : public Input {
public:
    void poll(InputFrame& out) override;
    void down(int f, float x, float y);
    void move(int f, float x, float y);
    void up(int f);
    void up(int f, float x, float y);
    void back() { cur_.back = true; }
    void space() { cur_.space = true; }
    void pause() { cur_.paused = true; }
    // Out of sight (reported paused in that frame, as a system does) and back in front.
    void hide() {
        cur_.paused = true;
        cur_.away = true;
    }
    void show() { cur_.away = false; }
    void give(UserFile f) { cur_.files.push_back(std::move(f)); }
    void resize() { cur_.resized = true; }
    void key(char k, bool down) { cur_.keys.push_back(KeyChange{k, down}); }

private:
    InputFrame cur_;
};

// Records every draw call; forwards to a real renderer when screenshots are wanted.
class SimGraphics : public Graphics {
public:
    struct Call {
        std::string op;  // sprite, part, rect, text, image
        std::string name;
        int frame = 0;
        float x = 0, y = 0, xs = 1, ys = 1, angle = 0, alpha = 1;
        float w = 0, h = 0;  // rect: x2, y2; part: piece size
        Color color;
        bool operator==(const Call&) const = default;
    };
    // Text is measured with the assets' font (without assets, roughly).
    // The font for text metrics comes from assets, or from another one's when given.
    explicit SimGraphics(Graphics* real = nullptr, const Assets* assets = nullptr,
                         const SimGraphics* font_of = nullptr);
    ~SimGraphics() override;
    void begin_frame(const View& view) override;
    void end_frame() override;
    bool changed() const override { return changed_; }
    void draw_sprite(const SpriteDef& s, int frame, const Xform& at, Tint tint) override;
    void draw_sprite_part(const SpriteDef& s, int frame, const Rect& piece, Vec2 pos, Vec2 scale,
                          Tint tint) override;
    void draw_rect(Vec2 from, Vec2 to, Tint tint) override;
    void draw_text(const std::string& utf8, const Xform& at, HAlign ha, VAlign va,
                   Tint tint) override;
    float text_width(const std::string& utf8) override;
    float text_height(const std::string& utf8) override;
    int load_image(const std::string& abs_path) override;
    void free_image(int id) override;
    void draw_image_stretched(int id, const Rect& to, float alpha) override;
    bool screenshot(const std::string& png_path) override;
    void set_real(Graphics* real) { real_ = real; }

    std::vector<Call> calls;  // of the last frame
    View view;

private:
    Graphics* real_;
    std::vector<Call> shown_;  // the frame before
    View shown_view_;
    bool changed_ = true;
    std::string font_data_;
    void* font_ = nullptr;  // TTF_Font for metrics
    std::map<int, std::string> images_;
    std::map<int, int> real_ids_;
    int next_image_ = 1;
};

// The microphone hears silence, nothing at all (none), or a WAV file: from its start on,
// moving on only while a recording runs and starting again at its end.
class SimRecorder : public Recorder {
public:
    SimRecorder(System& sys, Storage& st) : sys_(sys), st_(st) {}
    void set_microphone(bool present, std::vector<int16_t> heard, int rate);
    Mic microphone() override { return mic_ ? Mic::ready : Mic::none; }
    float level() override { return recording_ ? level_ : 0; }
    void start_rec(const std::string& name) override;
    void stop_rec() override;
    void start_play(const std::string& name) override;
    void stop_play() override;
    int is_playing() override { return playing_ && now_ < play_end_ ? 1 : 0; }
    int exists(const std::string& name) override;
    void remove(const std::string& name) override;
    std::optional<double> duration(const std::string& name) override;
    void update() override;
    void next_length(double seconds) { next_seconds_ = seconds; }

private:
    void trace(const char* op, const std::string& file);
    // n samples of what the microphone hears from `at` on, wrapping at its end.
    std::vector<int16_t> heard(size_t at, size_t n) const;
    bool mic_ = true;
    std::vector<int16_t> heard_;  // empty: silence
    int heard_rate_ = 8000;
    size_t heard_at_ = 0;  // where the next recording starts in it
    float level_ = 0;
    System& sys_;
    Storage& st_;
    bool recording_ = false;
    std::string rec_file_;
    long long rec_start_ = 0;
    double next_seconds_ = -1;
    bool playing_ = false;
    long long play_end_ = 0;
    long long now_ = 0;
};

class SimBanner : public Banner {
public:
    SimBanner(System& sys, float dpi) : sys_(sys), dpi_(dpi) {}
    void create(const std::string& unit, int size_type) override;
    void move(int x, int y) override;
    int width() override;
    int height() override;

private:
    System& sys_;
    float dpi_;
    std::string unit_;
    int size_ = 0;
};

class SimPush : public Push {
public:
    void poll(std::vector<PushReport>& out) override;
    void add(PushReport r) { pending_.push_back(std::move(r)); }

private:
    std::deque<PushReport> pending_;
};

class SimDevice : public Device {
public:
    explicit SimDevice(const SimOptions& o) : o_(o) {}
    std::string get_name() override { return "com.nestlark.dialbee"; }
    std::string get_id() override { return "sim0device0id"; }
    std::string get_loc() override { return o_.lang + "_" + (o_.lang == "en" ? "US" : upper(o_.lang)); }
    std::string get_tz() override { return "Europe/Berlin"; }
    int pack_installed(const std::string& p) override { return o_.installed.count(p) ? 1 : 0; }

private:
    static std::string upper(std::string s) {
        for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    const SimOptions& o_;
};

// Traces each request, then hands it to the client it wraps.
using SimHttp = TracedHttp;

}  // namespace db
