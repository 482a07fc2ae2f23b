/*
 * Gathers the helpers that screens and elements share: logging and messages, small stored files,
 * JSON and INI text, volume, and drawing. Stored text is read up to a size limit, and what does
 * not parse turns into an empty or default value instead of an error. The settings here live in
 * mod.ini: an Ini loads the whole file, is changed in memory and writes everything back when it
 * closes, so a change reaches storage only then. Two Ini objects changing the same file must
 * therefore not overlap, or the later close overwrites the earlier one.
 */
#include "core/util.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "core/obj_message.h"
#include "core/texts.h"

namespace db {

int sd(Game& g, const std::string& text) {
    if (text.size() <= kDebugMax) {
        g.p.sys->log(text);
        return 1;
    }
    // Cut at a character boundary, and say so.
    size_t cut = kDebugMax;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut has moved back to a byte
    // that begins one and the kept part ends on a whole character. The size logged is that of the
    // full text.
    g.p.sys->log(text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)");
    return 1;
}

SoundHandle snd(Game& g, const std::string& name) { return g.p.audio->play(name, 1, false); }

void show_messag(Game& g, const std::string& text) {
    // The log keeps the text as written, so logs stay comparable; the grown-up reads it in
    // the device's language, in the system's own message window where it has one (Windows)
    // and drawn over the screen everywhere else.
    sd(g, text);
    const std::string shown = for_grownups(g, text);
    if (!g.p.sys->message_dialog(shown)) obj_message::show(g, shown);
}

void analytics_event(Game& g, const std::string& name) {
    if (!g.settings.kids_store) g.p.sys->analytics(name);
}

int CrashLog(Game& g, const std::string& text) {
    g.p.sys->crumb(text);
    return 1;
}

void event(Element& e, Handler h) {
    switch (h) {
        case Handler::press: e.on_press(); break;
        case Handler::action0: e.action(0); break;
        case Handler::action1: e.action(1); break;
        case Handler::action2: e.action(2); break;
    }
}

// A missing file and an empty one both give "", so a caller that must tell them apart needs
// file_exists.
std::string read_file(Game& g, const std::string& name) {
    return g.p.storage->read_line(name, kReadMax).value_or("");
}

void write_file(Game& g, const std::string& name, const std::string& value) {
    // A refused name is logged and nothing is written; the caller gets no sign of it.
    if (!Storage::safe_name(name)) {
        sd(g, "refused storage name " + name);
        return;
    }
    g.p.storage->write(name, value);
}

bool file_exists(Game& g, const std::string& name) { return g.p.storage->exists(name); }

void file_delete(Game& g, const std::string& name) { g.p.storage->remove(name); }

long long read_count(Game& g, const std::string& name) {
    const std::string t = read_file(g, name);
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a good count into 0. Text without leading digits gives 0 as well, while "12abc" gives 12.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), nullptr, 10);
    if (errno == ERANGE || v < 0 || v > kMaxCount) return 0;
    return v;
}

std::string list_write(const std::vector<std::string>& items) { return json(items).dump(); }

json parse_json(const std::string& text) {
    bool too_deep = false;
    json j = json::parse(
        text,
        [&](int depth, json::parse_event_t, json&) {
            // Once set, too_deep stays set and the callback refuses whatever follows. Refusing
            // only filters values out of the result, so the flag is checked after the parse to
            // reject the document as a whole; a syntax error gives the same discarded value,
            // without an exception.
            if (depth > kJsonDepth) too_deep = true;
            return !too_deep;
        },
        false);
    if (too_deep) return json(json::value_t::discarded);
    return j;
}

namespace {
// Builds the document as the library's own reader would, except for those numbers.
class AsWritten : public nlohmann::json_sax<json> {
public:
    json root = json(json::value_t::discarded);
    bool ok = true;

    bool null() override { return put(nullptr); }
    bool boolean(bool v) override { return put(v); }
    bool number_integer(number_integer_t v) override { return put(v); }
    bool number_unsigned(number_unsigned_t v) override { return put(v); }
    // The reader passes the number's source text along with its value, and the text is what is
    // kept: 1.10 becomes the string "1.10", while 7 stays a number. An integer too large for 64
    // bits also arrives here.
    bool number_float(number_float_t, const string_t& s) override { return put(s); }
    bool string(string_t& v) override { return put(std::move(v)); }
    bool binary(binary_t& v) override { return put(json::binary(v)); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& k) override {
        // Kept until the value arrives. A nested object is placed under this key before its own
        // keys overwrite it.
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        ok = false;
        return false;
    }

private:
    // Puts a value where the document now stands: as the root, at the end of the open array, or
    // under the last key of the open object, where a repeated key replaces the earlier value. The
    // pointers in stack_ stay good because only the innermost container grows; its parent takes
    // another child only after close() has popped it.
    json* place(json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    template <class V>
    bool put(V&& v) {
        place(json(std::forward<V>(v)));
        return true;
    }
    bool open(json v) {
        stack_.push_back(place(std::move(v)));
        // Exactly kJsonDepth nested containers are accepted; one more returns false, which stops
        // the parse.
        if (stack_.size() > static_cast<size_t>(kJsonDepth)) ok = false;
        return ok;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    std::vector<json*> stack_;
    string_t key_;
};
}  // namespace

json parse_json_numbers_as_written(const std::string& text) {
    AsWritten b;
    // The two flags make it strict: text after the document fails, and so do comments inside it.
    const bool parsed = json::sax_parse(text, &b, json::input_format_t::json, true, false);
    if (!parsed || !b.ok) return json(json::value_t::discarded);
    return std::move(b.root);
}

std::vector<std::string> list_read(const std::string& line) {
    std::vector<std::string> out;
    auto j = parse_json(line);
    // Damaged text reads as an empty list, and elements that are not strings are skipped:
    // ["a",1,"b"] gives a and b.
    if (!j.is_array()) return out;
    for (auto& v : j)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

// ---- INI --------------------------------------------------------------------------

namespace {
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}
}  // namespace

// Loads through write_text, the same path as later changes, so a key repeated in a section keeps
// its last value. Comments, and lines with no section or no "=", are not held in memory and so are
// absent from what close() writes.
Ini::Ini(Game& g, std::string name) : g_(g), name_(std::move(name)) {
    auto text = g_.p.storage->read_all(name_, kMaxBytes);
    if (!text) return;
    std::string section;
    size_t pos = 0;
    while (pos < text->size()) {
        size_t nl = text->find('\n', pos);
        // The last line may lack its newline; the end of the text then closes it.
        if (nl == std::string::npos) nl = text->size();
        std::string line = trim(text->substr(pos, nl - pos));
        pos = nl + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        auto eq = line.find('=');
        if (eq == std::string::npos || section.empty()) continue;
        std::string key = trim(line.substr(0, eq)), val = trim(line.substr(eq + 1));
        // One pair of quotes is taken off, matching the pair close() puts on: mode="2" reads as 2.
        if (val.size() >= 2 && val.front() == '"' && val.back() == '"') val = val.substr(1, val.size() - 2);
        write_text(section, key, val);
    }
    // Loading has set the flag through write_text; without this reset, merely reading a setting
    // would rewrite the file.
    dirty_ = false;
}

Ini::~Ini() { close(); }

Ini::Section* Ini::section(const std::string& name, bool make) {
    auto it = sections_.find(name);
    if (it != sections_.end()) return &data_[it->second];
    if (!make) return nullptr;
    // The position is taken before the push, so it is the new section's own. Positions rather than
    // pointers are stored because they stay right as data_ grows, and data_ keeps the file's
    // order.
    sections_.emplace(name, data_.size());
    data_.push_back(Section{name, {}, {}});
    return &data_.back();
}

std::string Ini::read_text(const std::string& section, const std::string& key,
                           const std::string& def) const {
    auto s = sections_.find(section);
    if (s == sections_.end()) return def;
    const Section& sec = data_[s->second];
    auto k = sec.index.find(key);
    return k == sec.index.end() ? def : sec.kv[k->second].second;
}

double Ini::read_real(const std::string& section, const std::string& key, double def) const {
    std::string v = read_text(section, key, "");
    if (v.empty()) return def;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The whole value must be one finite number: "2x", "nan" and "inf" all give the default.
    if (end == v.c_str() || *end != '\0' || !std::isfinite(d)) return def;
    return d;
}

void Ini::write_text(const std::string& sec_name, const std::string& key, const std::string& v) {
    dirty_ = true;
    Section* sec = section(sec_name, true);
    auto k = sec->index.find(key);
    if (k != sec->index.end()) {
        // Replaced in place, so the key keeps its position in the written file.
        sec->kv[k->second].second = v;
        return;
    }
    sec->index.emplace(key, sec->kv.size());
    sec->kv.emplace_back(key, v);
}

void Ini::write_real(const std::string& section, const std::string& key, double v) {
    std::ostringstream ss;
    ss << v;
    write_text(section, key, ss.str());
}

void Ini::close() {
    // Only the first close counts: after an explicit one the destructor does nothing, and later
    // changes are not saved.
    if (!open_) return;
    open_ = false;
    if (!dirty_) return;
    std::string out;
    for (auto& sec : data_) {
        out += "[" + sec.name + "]\n";
        for (auto& [k, v] : sec.kv) out += k + "=\"" + v + "\"\n";
    }
    g_.p.storage->write(name_, out);
}

// On by default: only a stored 0 turns it off, and a missing or unreadable value counts as 1.
bool idle_calls_on(Game& g) { return Ini(g, "mod.ini").read_real("main", "idle", 1) != 0; }

void set_idle_calls(Game& g, bool on) {
    Ini ini(g, "mod.ini");
    ini.write_real("main", "idle", on ? 1 : 0);
}

// The other way round: off unless the stored value is exactly 1.
bool quiet_sounds_on(Game& g) { return Ini(g, "mod.ini").read_real("main", "quiet", 0) == 1; }

void set_quiet_sounds(Game& g, bool on) {
    // The temporary Ini is destroyed at the end of this statement, which writes the file;
    // apply_volume then reads the new value back from it. A named Ini still open here would leave
    // it the old one.
    Ini(g, "mod.ini").write_real("main", "quiet", on ? 1 : 0);
    apply_volume(g);
}

void apply_volume(Game& g) {
    // Decibels become a linear factor: -20 dB would give 0.1, and 0 dB gives 1.
    g.p.audio->set_volume(quiet_sounds_on(g) ? static_cast<float>(std::pow(10.0, kQuietDb / 20)) : 1.0f);
}

// ---- lengths and drawing -------------------------------------------------------------

float kvo(Game& g, float len) { return len / 1024.0f * g.room_h(); }

void draw_rect(Game& g, float alpha) {
    const View& v = g.view;
    g.p.gfx->draw_rect({v.left, v.top}, {v.left + v.w, v.top + v.h}, {c_black, alpha});
}

void draw_sprite_mode(Game& g, const SpriteDef& s, int frame, const Xform& at, Tint tint) {
    g.p.gfx->draw_sprite(s, frame, at, tint);
}

// The qualified call skips virtual dispatch, so a class that overrides draw() can call this from
// it without recursing.
void draw_me_big(const Element& e) { e.Element::draw(); }

void draw_across_view(const Element& e, int beside) {
    draw_me_big(e);
    if (!e.sprite || e.alpha <= 0) return;
    const float w = e.drawn_w();
    // With no width the loops below would never move towards the view's edges and never end.
    if (w <= 0) return;
    const View& v = e.g().view;
    const float xo = e.sprite->xo * e.xscale, left = e.x - xo;
    // Copy k stands k pictures to the right (left when negative); the odd ones are flipped,
    // so each copy meets its neighbour with the same column.
    auto copy = [&](int k) {
        const float l = left + k * w;
        const bool flip = k % 2 != 0;
        // A negative scale draws leftwards from the origin, so a flipped copy is anchored from its
        // right edge: with xo 0, l 300 and w 200 it stands at 500 and covers 300 to 500.
        const Xform at{{flip ? l + w - xo : l + xo, e.y}, {flip ? -e.xscale : e.xscale, e.yscale}};
        e.g().p.gfx->draw_sprite(*e.sprite, beside, at, e.tint());
    };
    // Copies are added while the previous one still leaves a gap. With left 100, w 200 and a view
    // from 0 to 576, copy -1 covers -100 to 100, and copies 1 and 2 reach 700.
    for (int k = 1; left - (k - 1) * w > v.left; ++k) copy(-k);
    for (int k = 1; left + k * w < v.left + v.w; ++k) copy(k);
}

const SpriteDef& sprite(Game& g, const std::string& name) { return g.p.sprites->get(name); }

// Swings between -6 and 6 and repeats after 360 steps: step 90 gives 6, step 270 gives -6.
float wiggle_angle(int step) { return static_cast<float>(6.0 * std::sin(step * M_PI / 180.0)); }

}  // namespace db

namespace db {
void fix_pos(Element& e, float kx, float ky, float ref_scale) {
    // kx and ky are fractions of the room, so 0.5 in a room 576 wide gives 288.
    e.x = kx * e.g().room_w();
    e.y = ky * e.g().room_h();
    e.xscale = e.yscale = ref_scale;
}
}  // namespace db
