/*
 * Turns the JSON manifest into a map of sprite definitions and answers lookups by name. find()
 * reports a missing sprite as null, while get() creates a lasting placeholder for it.
 */
#include "platform/sprites.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace db {

bool SpriteSet::load(const std::string& manifest_json) {
    // Cleared before parsing, so a failed reload leaves no old sprites. Pointers and references to
    // the old definitions become invalid here.
    defs_.clear();
    auto j = nlohmann::json::parse(manifest_json, nullptr, false);
    if (!j.is_object()) {
        error_ = "the picture manifest is not a JSON object";
        return false;
    }
    for (auto& [name, v] : j.items()) {
        if (!v.is_object()) continue;
        SpriteDef d;
        d.name = name;
        d.w = v.value("w", 1.0f);
        d.h = v.value("h", 1.0f);
        d.xo = v.value("xo", 0.0f);
        d.yo = v.value("yo", 0.0f);
        // A count of 0 or less becomes 1.
        d.frames = std::max(1, v.value("frames", 1));
        if (v.contains("glyph_w") && v["glyph_w"].is_array())
            for (auto& g : v["glyph_w"]) d.glyph_w.push_back(g.get<float>());
        defs_[name] = d;
    }
    error_.clear();
    return true;
}

const SpriteDef* SpriteSet::find(const std::string& name) const {
    auto it = defs_.find(name);
    return it == defs_.end() ? nullptr : &it->second;
}

const SpriteDef& SpriteSet::get(const std::string& name) const {
    if (auto* d = find(name)) return *d;
    // A const call may add to missing_, which is mutable. Map entries do not move, so references
    // returned earlier stay valid as more names are added, and asking for the same name again
    // gives the same object.
    auto [it, added] = missing_.try_emplace(name);
    if (added) {
        it->second.name = name;
        it->second.w = it->second.h = 1;
    }
    return it->second;
}

std::string SpriteSet::frame_name(const SpriteDef& s, int frame) {
    return "sprites/" + s.name + "/" + std::to_string(frame) + ".svg";
}

}  // namespace db
