// The runner's trace lines for services that do real work: each wrapper hands every call to
// the real service and writes the same lines as the sim backend does, so that a real
// backend (the web build) can expose the runner's trace.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace db {

// One trace line as the runner writes it: "f" and "ev" first, then the other keys. Numbers
// with a fraction are written by traced_number, so the same behaviour gives the same text
// whichever system's maths library computed it.
std::string trace_text(int frame, const json& line);
// A number's text: kTracedDigits significant digits, and 0 below 1e-9 (where sin(180°)
// leaves 1e-15 on one system and 2e-15 on another).
inline constexpr int kTracedDigits = 7;
std::string traced_number(double v);

// The runner's lines of the services, written the one way for the sim backend's models and
// for the wrappers below. A sound is named by its name, or by its file ("" for none).
namespace trace_line {
void sound(System& sys, const std::string& name, const std::string& file, bool loop, int prio,
           int rate = 0);
void sound_stop(System& sys, const std::string& name, const std::string& file);
void sound_stop_all(System& sys);
void gain(System& sys, const std::string& name_or_file, float gain);
void volume(System& sys, float gain);
void stream_free(System& sys, const std::string& file);
void rec(System& sys, const char* op, const std::string& file);
// A file handed to the user ("save", with its size), the file chooser opened ("pick").
void save(System& sys, const std::string& name, size_t bytes);
void pick(System& sys);
void banner_create(System& sys, const std::string& unit, int size_type);
void banner_move(System& sys, int x, int y);
// The system's own: "debug", "crumb", "analytics", "url", "dialog", "quit".
void text(System& sys, const char* ev, const std::string& text);
void analytics(System& sys, const std::string& name);
void url(System& sys, const std::string& url);
void quit(System& sys);
}  // namespace trace_line

// Traces each request, cancel and notification ("http", "http_cancel", "http_done").
class TracedHttp : public Http {
public:
    TracedHttp(System& sys, std::unique_ptr<Http> inner) : sys_(sys), inner_(std::move(inner)) {}
    int get_text(const std::string& url) override;
    int get_file(const std::string& url, const std::string& dest) override;
    void cancel(int handle) override;
    void poll(std::vector<HttpEvent>& out) override;
    bool busy() const override { return inner_->busy(); }
    bool wait(int ms) override { return inner_->wait(ms); }
    Http* inner() { return inner_.get(); }

private:
    System& sys_;
    std::unique_ptr<Http> inner_;
};

// "sound", "sound_stop", "gain", "volume" and "stream_free", like the sim's model of playback.
class TracedAudio : public Audio {
public:
    TracedAudio(System& sys, Audio& inner) : sys_(sys), inner_(inner) {}
    bool exists(const std::string& name) override { return inner_.exists(name); }
    double length(const std::string& name) override { return inner_.length(name); }
    SoundHandle play(const std::string& name, int prio, bool loop) override;
    bool is_playing(SoundHandle h) override { return inner_.is_playing(h); }
    bool is_playing_name(const std::string& name) override { return inner_.is_playing_name(name); }
    bool any_playing() override { return inner_.any_playing(); }
    void stop(SoundHandle h) override;
    void stop_name(const std::string& name) override;
    void stop_all() override;
    void set_gain(SoundHandle h, float gain) override;
    void set_volume(float gain) override;
    SoundHandle play_pcm16(std::vector<int16_t> samples, int rate, const std::string& label) override;
    int stream_open(const std::string& abs_path, const std::string& label) override;
    SoundHandle stream_play(int stream) override;
    void stream_free(int stream) override;
    int streams_open() const override { return inner_.streams_open(); }
    void update() override;

private:
    float volume_ = 1;
    struct Voice {
        std::string name, file;  // a sound's name, or the label of a buffer or stream
    };
    void started(SoundHandle h, Voice v, bool loop, int prio, int rate = 0);
    System& sys_;
    Audio& inner_;
    std::map<SoundHandle, Voice> voices_;
    std::map<int, std::string> streams_;  // labels
};

// "rec" lines (and "probe", a microphone asked for).
class TracedRecorder : public Recorder {
public:
    TracedRecorder(System& sys, Recorder& inner) : sys_(sys), inner_(inner) {}
    void probe() override;
    Mic microphone() override { return inner_.microphone(); }
    float level() override { return inner_.level(); }
    void start_rec(const std::string& name) override;
    void stop_rec() override;
    void start_play(const std::string& name) override;
    void stop_play() override;
    int is_playing() override { return inner_.is_playing(); }
    int exists(const std::string& name) override { return inner_.exists(name); }
    void remove(const std::string& name) override;
    std::optional<double> duration(const std::string& name) override { return inner_.duration(name); }
    void update() override { inner_.update(); }

private:
    System& sys_;
    Recorder& inner_;
    std::string rec_file_;
};

// "banner" lines.
class TracedBanner : public Banner {
public:
    TracedBanner(System& sys, Banner& inner) : sys_(sys), inner_(inner) {}
    void create(const std::string& unit, int size_type) override;
    void move(int x, int y) override;
    int width() override { return inner_.width(); }
    int height() override { return inner_.height(); }

private:
    System& sys_;
    Banner& inner_;
};

}  // namespace db
