// The small routines every part uses.
#pragma once

#include <initializer_list>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>

#include "app/rooms.h"  // the app's screens by name, for every kind
#include "core/game.h"
#include "core/layers.h"

namespace db {

// Turns a value into text the way the debug log shows it.
template <class T>
std::string to_text(const T& v) {
    if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(v);
    } else if constexpr (std::is_floating_point_v<T>) {
        std::ostringstream ss;
        ss << v;
        return ss.str();
    } else {
        return std::to_string(v);
    }
}

// One debug log line; gives 1 so it can stand inside a chain of conditions. A text longer
// than kDebugMax bytes is cut there (answers from outside end up in these lines).
inline constexpr size_t kDebugMax = 2048;
int sd(Game& g, const std::string& text);
// Plays a sound once at priority 1.
SoundHandle snd(Game& g, const std::string& name);
// A message for a grown-up: a debug line with the text as written, and the text in the
// device's language drawn over the screen for a few seconds (trace: a dialog line); "#" is
// a line break.
void show_messag(Game& g, const std::string& text);
// An analytics event; the kids-store variant sends none.
void analytics_event(Game& g, const std::string& name);
// A crash-reporter breadcrumb; gives 1.
int CrashLog(Game& g, const std::string& text);

template <class V, class... C>
int equals_to_oneof(const V& v, const C&... c) {
    return ((v == c) || ... || false) ? 1 : 0;
}

enum class Handler { press, action0, action1, action2 };
// Runs one handler of the element at once.
void event(Element& e, Handler h);

// Text files: the first line, "" when missing; one value without a line break. Nothing
// past kReadMax bytes is read: no file the app stores is longer.
inline constexpr size_t kReadMax = 1 << 20;
std::string read_file(Game& g, const std::string& name);
void write_file(Game& g, const std::string& name, const std::string& value);
inline void write_file(Game& g, const std::string& name, long long value) {
    write_file(g, name, std::to_string(value));
}
inline void write_file(Game& g, const std::string& name, int value) {
    write_file(g, name, std::to_string(value));
}
bool file_exists(Game& g, const std::string& name);
// A stored count (app starts, runs): the number its text begins with, when that lies in
// 0..kMaxCount; anything else (missing, no number, negative, out of range) counts as
// damaged and reads as 0, so adding 1 can never overflow.
inline constexpr long long kMaxCount = 1'000'000'000'000'000'000;
long long read_count(Game& g, const std::string& name);
void file_delete(Game& g, const std::string& name);

// The platform's list serialiser: a list of texts as one line and back.
std::string list_write(const std::vector<std::string>& items);
std::vector<std::string> list_read(const std::string& line);
// JSON from outside (servers, push, stored lists): a document nested deeper than
// kJsonDepth counts as one that does not decode (discarded), since writing such a value
// back out recurses once per level.
inline constexpr int kJsonDepth = 64;
json parse_json(const std::string& text);
// The same, but a number with a fraction or an exponent, or too long for 64 bits, comes
// back as a text of its digits exactly as written: a version "1.0000001" must not read
// as "1", nor 12345678901234567890123 as its neighbour.
json parse_json_numbers_as_written(const std::string& text);

// The parents' switch for the idle calls and messages, "mod.ini" [main] "idle": on unless
// it holds 0.
bool idle_calls_on(Game& g);
void set_idle_calls(Game& g, bool on);
// The parents' volume switch, "mod.ini" [main] "quiet": normal unless 1. Quiet plays every
// sound kQuietDb softer; apply_volume hands the stored choice to the sound service.
inline constexpr double kQuietDb = -12;
bool quiet_sounds_on(Game& g);
void set_quiet_sounds(Game& g, bool on);
void apply_volume(Game& g);

// INI files: open, read with a default, write, close (which stores).
class Ini {
public:
    Ini(Game& g, std::string name);
    ~Ini();  // close
    std::string read_text(const std::string& section, const std::string& key,
                          const std::string& def) const;
    double read_real(const std::string& section, const std::string& key, double def) const;
    void write_text(const std::string& section, const std::string& key, const std::string& v);
    void write_real(const std::string& section, const std::string& key, double v);
    void close();

    // Settings files are a few lines; anything past this many bytes is not read.
    static constexpr size_t kMaxBytes = 64 * 1024;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> kv;  // in file order
        std::unordered_map<std::string, size_t> index;        // key -> place in kv
    };
    Section* section(const std::string& name, bool make);
    Game& g_;
    std::string name_;
    std::vector<Section> data_;
    std::unordered_map<std::string, size_t> sections_;
    bool dirty_ = false;
    bool open_ = true;
};

// A length of a 1024-high design in the current screen's layout units.
float kvo(Game& g, float len);

// Drawing helpers.
// The pictures' outline brown and their cream (ART.md), for words drawn on them.
inline constexpr Color c_ink{59, 42, 31}, c_cream{255, 244, 220};
// Black over the whole view; kDim for the overlays that dim the screen under them.
inline constexpr float kDim = 0.6f;
void draw_rect(Game& g, float alpha);
void draw_sprite_mode(Game& g, const SpriteDef& s, int frame, const Xform& at, Tint tint);
void draw_me_big(const Element& e);
// draw_me_big, and where the view reaches past the picture's sides, the picture's frame
// `beside` again and again, mirrored each time, up to the view's edges: the backgrounds
// and covers fill a view of any width without a seam.
void draw_across_view(const Element& e, int beside);
const SpriteDef& sprite(Game& g, const std::string& name);

// Wiggle phase: grows by 10 a frame and starts again at 0 at 1,000,000.
inline int wiggle_step(int step) {
    step += 10;
    return step >= 1000000 ? 0 : step;
}
float wiggle_angle(int step);

}  // namespace db

namespace db {
// Places an element by its anchor fields (fractions of the layout) and sets its scale.
void fix_pos(Element& e, float kx, float ky, float ref_scale);
}  // namespace db
