/*
 * Turns calls on the sound, recorder, banner and HTTP services into trace lines, and turns such
 * lines into JSON text. A wrapper method passes its call to the wrapped service and builds its
 * line through System::trace, mostly by way of the small trace_line functions. The audio wrapper
 * also remembers what each sound handle and stream id stands for, because later calls bring only
 * the number while the lines need a name or label. Whether a line is written before or after the
 * inner call matters wherever it depends on a returned handle or on what is still playing.
 */
#include "platform/traced.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace db {

std::string traced_number(double v) {
    if (!std::isfinite(v)) return "null";  // as JSON has it
    // Catches tiny negative values and minus zero too, so no "-0.0" is written.
    if (std::fabs(v) < 1e-9) return "0.0";
    char buf[32];
#if defined(__cpp_lib_to_chars)
    // libstdc++'s own conversion, not the C library's printf (mingw's writes exponents
    // with three digits), so Linux and Windows write alike.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general,
                                   kTracedDigits);
    // A failed conversion gives an empty string rather than unset characters of buf.
    std::string s(buf, ec == std::errc() ? end : buf);
#else
    // The browser's C++ library has no such conversion; its printf writes as to_chars does.
    std::snprintf(buf, sizeof buf, "%.*g", kTracedDigits, v);
    std::string s(buf);
#endif
    // 3.0 converts to "3" and becomes "3.0", while 12345678.0 converts to "1.234568e+07" and is
    // left alone because it already has a point and an exponent.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";  // still reads as a fraction
    return s;
}

namespace {
// Walks objects and arrays recursively so that floats at any depth go through traced_number;
// integers, strings, booleans and null take the library's own dump. A float 0.1f, widened to the
// double 0.10000000149, comes out as 0.1 at seven digits.
void write_value(std::string& s, const json& v) {
    if (v.is_number_float()) {
        s += traced_number(v.get<double>());
    } else if (v.is_object()) {
        s += '{';
        bool first = true;
        for (auto& [k, e] : v.items()) {
            if (!first) s += ',';
            first = false;
            // Dumping the key as a JSON string quotes and escapes it. The replace handler
            // substitutes invalid UTF-8, where the default one would throw.
            s += json(k).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
            write_value(s, e);
        }
        s += '}';
    } else if (v.is_array()) {
        s += '[';
        for (size_t i = 0; i < v.size(); ++i) {
            if (i) s += ',';
            write_value(s, v[i]);
        }
        s += ']';
    } else {
        s += v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}
}  // namespace

// The frame argument decides "f": a key "f" inside line is skipped, as is "ev", which has already
// been written. Frame 12 with ev "volume" and gain 0.5 gives {"f":12,"ev":"volume","gain":0.5}.
std::string trace_text(int frame, const json& line) {
    std::string s = "{\"f\":" + std::to_string(frame);
    if (line.contains("ev")) s += ",\"ev\":" + line["ev"].dump();
    for (auto& [k, v] : line.items())
        if (k != "ev" && k != "f") {
            s += "," + json(k).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
            write_value(s, v);
        }
    s += "}";
    return s;
}

// ---- the lines ---------------------------------------------------------------------------

namespace trace_line {

namespace {
// Writes exactly one of the two keys, the name winning when both are given. With both empty the
// line still gets an empty "file".
void named(json& line, const std::string& name, const std::string& file) {
    if (!name.empty())
        line["name"] = name;
    else
        line["file"] = file;
}
}  // namespace

void sound(System& sys, const std::string& name, const std::string& file, bool loop, int prio,
           int rate) {
    json line{{"ev", "sound"}, {"loop", loop}, {"prio", prio}};
    named(line, name, file);
    // A rate of 0 means none was given, and the key is left out.
    if (rate) line["rate"] = rate;
    sys.trace(line);
}

void sound_stop(System& sys, const std::string& name, const std::string& file) {
    json line{{"ev", "sound_stop"}};
    named(line, name, file);
    sys.trace(line);
}

// Shares the "sound_stop" event with single stops; the "stop_all" key stands in place of a name or
// file.
void sound_stop_all(System& sys) { sys.trace(json{{"ev", "sound_stop"}, {"stop_all", true}}); }

void gain(System& sys, const std::string& name_or_file, float gain) {
    sys.trace(json{{"ev", "gain"}, {"gain", gain}, {"name", name_or_file}});
}

void volume(System& sys, float gain) {
    sys.trace(json{{"ev", "volume"}, {"gain", gain}});
}

void stream_free(System& sys, const std::string& file) {
    sys.trace(json{{"ev", "stream_free"}, {"file", file}});
}

void rec(System& sys, const char* op, const std::string& file) {
    json line{{"ev", "rec"}, {"op", op}};
    if (!file.empty()) line["file"] = file;
    sys.trace(line);
}

void save(System& sys, const std::string& name, size_t bytes) {
    sys.trace(json{{"ev", "save"}, {"name", name}, {"bytes", bytes}});
}

void pick(System& sys) { sys.trace(json{{"ev", "pick"}}); }

void banner_create(System& sys, const std::string& unit, int size_type) {
    sys.trace(json{{"ev", "banner"}, {"op", "create"}, {"unit", unit}, {"size", size_type}});
}

void banner_move(System& sys, int x, int y) {
    sys.trace(json{{"ev", "banner"}, {"op", "move"}, {"x", x}, {"y", y}});
}

void text(System& sys, const char* ev, const std::string& text) {
    sys.trace(json{{"ev", ev}, {"text", text}});
}

void analytics(System& sys, const std::string& name) {
    sys.trace(json{{"ev", "analytics"}, {"name", name}});
}

void url(System& sys, const std::string& url) { sys.trace(json{{"ev", "url"}, {"url", url}}); }

void quit(System& sys) { sys.trace(json{{"ev", "quit"}}); }

}  // namespace trace_line

// ---- HTTP ----------------------------------------------------------------------------

int TracedHttp::get_text(const std::string& url) {
    // The request goes first because the line needs the handle it returns.
    int h = inner_->get_text(url);
    sys_.trace(json{{"ev", "http"}, {"handle", h}, {"url", url}, {"kind", "text"}});
    return h;
}

int TracedHttp::get_file(const std::string& url, const std::string& dest) {
    int h = inner_->get_file(url, dest);
    sys_.trace(json{{"ev", "http"}, {"handle", h}, {"url", url}, {"kind", "file"}, {"dest", dest}});
    return h;
}

void TracedHttp::cancel(int handle) {
    inner_->cancel(handle);
    sys_.trace(json{{"ev", "http_cancel"}, {"handle", handle}});
}

void TracedHttp::poll(std::vector<HttpEvent>& out) {
    // The caller's vector may already hold events, so only those appended by the inner poll, from
    // this index on, are traced.
    size_t first = out.size();
    inner_->poll(out);
    for (size_t i = first; i < out.size(); ++i) {
        const auto& e = out[i];
        json line{{"ev", "http_done"}, {"handle", e.handle}, {"status", e.status}, {"url", e.url}};
        // A negative code or length means there is none to report, so the key is omitted instead
        // of writing -1.
        if (e.http_code >= 0) line["code"] = e.http_code;
        if (e.length >= 0) line["length"] = e.length;
        sys_.trace(line);
    }
}

// ---- sound ---------------------------------------------------------------------------

void TracedAudio::started(SoundHandle h, Voice v, bool loop, int prio, int rate) {
    trace_line::sound(sys_, v.name, v.file, loop, prio, rate);
    // Handle 0 stands for no voice: the start is still traced, but nothing is stored that a later
    // stop or gain could find. The move has to come after the trace line, which reads v.
    if (h) voices_[h] = std::move(v);
}

SoundHandle TracedAudio::play(const std::string& name, int prio, bool loop) {
    SoundHandle h = inner_.play(name, prio, loop);
    // A known sound is traced as started, as the runner does, even when every channel is
    // taken and the mixer drops it.
    if (inner_.exists(name))
        started(h, Voice{name, ""}, loop, prio);
    return h;
}

// Whether the sound still plays must be asked before the inner stop ends it. A sound that already
// ran out gets no "sound_stop" line, but its entry is dropped all the same.
void TracedAudio::stop(SoundHandle h) {
    auto it = voices_.find(h);
    if (it != voices_.end() && inner_.is_playing(h))
        trace_line::sound_stop(sys_, it->second.name, it->second.file);
    if (it != voices_.end()) voices_.erase(it);
    inner_.stop(h);
}

// Writes one line for each playing voice of that name, so a sound started twice gives two.
// Matching voices that have already ended are left for update() to remove. The inner call comes
// last, since is_playing would otherwise be false for them all.
void TracedAudio::stop_name(const std::string& name) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->second.name == name && inner_.is_playing(it->first)) {
            trace_line::sound_stop(sys_, it->second.name, it->second.file);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    inner_.stop_name(name);
}

// Writes its single line even when nothing is playing. Streams stay registered, as only their
// voices are forgotten.
void TracedAudio::stop_all() {
    trace_line::sound_stop_all(sys_);
    voices_.clear();
    inner_.stop_all();
}

void TracedAudio::set_gain(SoundHandle h, float gain) {
    auto it = voices_.find(h);
    // Buffers and streams have no name, so their label is written instead. A gain for an unknown
    // or finished handle is passed on without a line.
    if (it != voices_.end() && inner_.is_playing(h))
        trace_line::gain(sys_, it->second.name.empty() ? it->second.file : it->second.name, gain);
    inner_.set_gain(h, gain);
}

void TracedAudio::set_volume(float gain) {
    // Only a change is traced. volume_ starts at 1, so a first call with 1 writes nothing, yet the
    // inner service still receives it.
    if (gain != volume_) trace_line::volume(sys_, gain);
    volume_ = gain;
    inner_.set_volume(gain);
}

SoundHandle TracedAudio::play_pcm16(std::vector<int16_t> samples, int rate,
                                    const std::string& label) {
    // Must be worked out before the call, because the samples are moved away in it. The start is
    // traced whenever there was something to play, even if the returned handle is 0.
    const bool plays = !samples.empty() && rate > 0;
    SoundHandle h = inner_.play_pcm16(std::move(samples), rate, label);
    if (plays) started(h, Voice{"", label}, false, 1, rate);
    return h;
}

int TracedAudio::stream_open(const std::string& abs_path, const std::string& label) {
    int id = inner_.stream_open(abs_path, label);
    // Id 0 counts as a failed open and is not recorded. The label is kept because stream_play and
    // stream_free receive only the id.
    if (id) streams_[id] = label;
    return id;
}

SoundHandle TracedAudio::stream_play(int stream) {
    SoundHandle h = inner_.stream_play(stream);
    auto it = streams_.find(stream);
    // An id that stream_open did not record, or that was freed since, is played without a trace
    // line.
    if (it != streams_.end())
        started(h, Voice{"", it->second}, false, 1);
    return h;
}

// Erasing the label means a second free of the same id writes no line. A voice started from the
// stream holds its own copy of the label, so its stop can still be traced.
void TracedAudio::stream_free(int stream) {
    auto it = streams_.find(stream);
    if (it != streams_.end()) {
        trace_line::stream_free(sys_, it->second);
        streams_.erase(it);
    }
    inner_.stream_free(stream);
}

// The inner update runs first so that is_playing tells the new state. Voices that ended by
// themselves are forgotten without a "sound_stop" line; erase returns the next iterator, which
// keeps the loop valid.
void TracedAudio::update() {
    inner_.update();
    for (auto it = voices_.begin(); it != voices_.end();)
        it = inner_.is_playing(it->first) ? std::next(it) : voices_.erase(it);
}

// ---- recorder ------------------------------------------------------------------------

void TracedRecorder::probe() {
    // In the recorder and the banner the line is written before the inner call, so it comes ahead
    // of any line that call might cause.
    trace_line::rec(sys_, "probe", "");
    inner_.probe();
}

void TracedRecorder::start_rec(const std::string& name) {
    trace_line::rec(sys_, "start_rec", name);
    // Remembered because stop_rec gets no name but its line carries the file.
    rec_file_ = name;
    inner_.start_rec(name);
}

void TracedRecorder::stop_rec() {
    trace_line::rec(sys_, "stop_rec", rec_file_);
    inner_.stop_rec();
}

void TracedRecorder::start_play(const std::string& name) {
    trace_line::rec(sys_, "start_play", name);
    inner_.start_play(name);
}

void TracedRecorder::stop_play() {
    trace_line::rec(sys_, "stop_play", "");
    inner_.stop_play();
}

void TracedRecorder::remove(const std::string& name) {
    // The traced operation is called "delete", unlike the method.
    trace_line::rec(sys_, "delete", name);
    inner_.remove(name);
}

// ---- banner --------------------------------------------------------------------------

void TracedBanner::create(const std::string& unit, int size_type) {
    trace_line::banner_create(sys_, unit, size_type);
    inner_.create(unit, size_type);
}

void TracedBanner::move(int x, int y) {
    trace_line::banner_move(sys_, x, y);
    inner_.move(x, y);
}

}  // namespace db
