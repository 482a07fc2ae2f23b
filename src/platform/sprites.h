// The picture manifest (the asset "sprites.json"): sizes and origins of every sprite in
// layout units. It is the one truth for geometry; backends only add the pixels.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace db {

struct SpriteDef {
    std::string name;      // "spr_..." as the manifest and the code name it
    float w = 0, h = 0;    // one frame, layout units
    float xo = 0, yo = 0;  // origin from the top-left corner
    int frames = 1;        // how many frames it has (one SVG each)
    std::vector<float> glyph_w;  // fonts: drawn width of each frame's glyph
};

class SpriteSet {
public:
    // Reads the manifest's text. Throws nothing: a broken manifest leaves the set empty and
    // error() says why.
    bool load(const std::string& manifest_json);
    const SpriteDef* find(const std::string& name) const;
    // A missing sprite gives a 1x1 placeholder so nothing downstream has to test for it.
    const SpriteDef& get(const std::string& name) const;
    // The asset name of a frame's picture: "sprites/<name>/<frame>.svg".
    static std::string frame_name(const SpriteDef& s, int frame);
    const std::map<std::string, SpriteDef>& all() const { return defs_; }
    const std::string& error() const { return error_; }

private:
    std::map<std::string, SpriteDef> defs_;
    std::string error_;
    mutable std::map<std::string, SpriteDef> missing_;
};

}  // namespace db
