// The recipe language of assets/sounds/*.txt (described in assets/sounds/README.md).
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// key=value settings of one recipe line; every read key is remembered so that a typo
// (a key nobody reads) is an error instead of a silent default.
class Params {
public:
    std::map<std::string, std::string> kv;
    std::string where;  // "file:line" for messages

    bool has(const std::string& k) const { return kv.count(k) != 0; }
    std::string str(const std::string& k, const std::string& def = "") const;
    double num(const std::string& k, double def) const;
    double need(const std::string& k) const;
    void check_used() const;  // throws on keys that were never read

private:
    mutable std::set<std::string> used_;
};

struct Line {
    std::string verb;                // tone, say, song, melody, chords
    std::vector<std::string> words;  // bare words (melody and chord lines)
    Params p;
};

struct Recipe {
    std::string name;
    bool loop = false;
    double length = 0;  // seconds; 0 = as long as its parts
    std::vector<Line> lines;
    std::string where;
};

struct Book {
    std::map<std::string, Params> instruments;
    std::vector<Recipe> recipes;
};

// Reads every *.txt in dir (sorted by name). Throws std::runtime_error with file:line.
Book read_recipes(const std::filesystem::path& dir);

[[noreturn]] void fail(const std::string& msg);
