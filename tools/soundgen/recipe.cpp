/*
 * Parses the recipe files into a Book of instruments and sounds. Each line is split into words,
 * and its first word decides whether it opens a sound, defines an instrument or adds a line to the
 * sound opened last. Settings stay text in Params until someone asks for them, so a bad number or
 * an unknown key shows up only when num or check_used is called. Errors are thrown through fail
 * and end the reading at the first one.
 */
#include "recipe.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <stdexcept>

void fail(const std::string& msg) { throw std::runtime_error(msg); }

std::string Params::str(const std::string& k, const std::string& def) const {
    // Asking counts as reading even when the key is absent; check_used later compares the keys
    // present with this set.
    used_.insert(k);
    auto it = kv.find(k);
    return it == kv.end() ? def : it->second;
}

double Params::num(const std::string& k, double def) const {
    used_.insert(k);
    auto it = kv.find(k);
    if (it == kv.end()) return def;
    const std::string& s = it->second;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must fill the whole value: "12x" stops at the x and fails, and so does an empty
    // value.
    if (ec != std::errc() || p != s.data() + s.size()) fail(where + ": " + k + "=" + s + " is not a number");
    return v;
}

// The has test comes first, so the default 0 passed to num is never what the caller gets.
double Params::need(const std::string& k) const {
    if (!has(k)) fail(where + ": missing " + k + "=");
    return num(k, 0);
}

// Call it after the last read of this line's settings, or a valid key not yet asked for is
// reported as unknown.
void Params::check_used() const {
    for (auto& [k, v] : kv)
        if (!used_.count(k)) fail(where + ": unknown setting " + k + "=");
}

namespace {
// Splits a line into words; "double quoted" parts keep their blanks; # starts a comment.
std::vector<std::string> split(const std::string& line, const std::string& where) {
    std::vector<std::string> out;
    std::string cur;
    // any marks that a word has begun, even if it is still empty. Quotes may open inside a word:
    // text="a b" # x gives the single word text=a b.
    bool quoted = false, any = false;
    for (char c : line) {
        if (quoted) {
            if (c == '"') quoted = false;
            else cur += c;
        } else if (c == '"') {
            quoted = any = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (any) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (quoted) fail(where + ": unclosed quote");
    if (any) out.push_back(cur);
    return out;
}

Params to_params(const std::vector<std::string>& words, size_t from, const std::string& where) {
    Params p;
    p.where = where;
    for (size_t i = from; i < words.size(); ++i) {
        // Only the first = divides, so a value may hold more of them. A key given twice keeps its
        // last value.
        auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) fail(where + ": expected key=value, got " + words[i]);
        p.kv[words[i].substr(0, eq)] = words[i].substr(eq + 1);
    }
    return p;
}

// The name becomes a file name and a JSON string, so slashes, dots, quotes and capitals are kept
// out.
bool valid_name(const std::string& n) {
    return !n.empty() && n.size() < 64 &&
           std::all_of(n.begin(), n.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
}
}  // namespace

Book read_recipes(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    // Directory order is not fixed; sorting keeps the order of the book, and which of two equal
    // names is reported, the same on each run.
    std::sort(files.begin(), files.end());
    if (files.empty()) fail("no recipes (*.txt) in " + dir.string());

    Book book;
    std::set<std::string> names;
    for (auto& f : files) {
        std::ifstream in(f);
        std::string text;
        int n = 0;
        // Starts empty for every file, so a sound cannot go on from one file into the next.
        Recipe* cur = nullptr;
        while (std::getline(in, text)) {
            ++n;
            std::string where = f.filename().string() + ":" + std::to_string(n);
            auto w = split(text, where);
            if (w.empty()) continue;
            if (w[0].front() == '[') {
                if (w[0].back() != ']') fail(where + ": expected [name]");
                Recipe r;
                r.name = w[0].substr(1, w[0].size() - 2);
                r.where = where;
                if (!valid_name(r.name)) fail(where + ": bad sound name " + r.name);
                if (!names.insert(r.name).second) fail(where + ": sound " + r.name + " made twice");
                size_t from = 1;
                // loop counts only straight after the name; further on it is a word without = and
                // to_params rejects it.
                if (w.size() > 1 && w[1] == "loop") r.loop = true, from = 2;
                Params p = to_params(w, from, where);
                r.length = p.num("length", 0);
                p.check_used();
                if (r.loop && r.length <= 0) fail(where + ": a loop needs length=");
                book.recipes.push_back(std::move(r));
                // Taken after push_back, which may move the recipes. It holds until the next
                // header, the only place that grows the vector, and is set anew there.
                cur = &book.recipes.back();
                continue;
            }
            if (w[0] == "instrument") {
                if (w.size() < 2 || w[1].find('=') != std::string::npos) fail(where + ": instrument needs a name");
                // Instruments are shared by all files, and a later one of the same name replaces
                // the earlier. cur stays as it is, so the lines after this still belong to the
                // open sound.
                book.instruments[w[1]] = to_params(w, 2, where);
                continue;
            }
            if (!cur) fail(where + ": " + w[0] + " outside a [sound]");
            Line line;
            line.verb = w[0];
            if (line.verb == "melody" || line.verb == "chords") {
                line.words.assign(w.begin() + 1, w.end());
                // These verbs skip to_params, which would have set where, so it is set here for
                // later messages.
                line.p.where = where;
            } else if (line.verb == "tone" || line.verb == "say" || line.verb == "song") {
                line.p = to_params(w, 1, where);
            } else {
                fail(where + ": unknown word " + w[0]);
            }
            cur->lines.push_back(std::move(line));
        }
    }
    return book;
}
