// The committed pictures against their manifest and against docs/assets.md: the behaviour
// code places things by these sizes, origins and frame counts, so a drift breaks screens.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const std::string kRoot = DIALBEE_SOURCE_DIR;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const nlohmann::json& manifest() {
    static const nlohmann::json j =
        nlohmann::json::parse(slurp(kRoot + "/assets/sprites.json"), nullptr, false);
    return j;
}

fs::path frame_path(const std::string& name, int f) {
    return fs::path(kRoot) / "assets" / "sprites" / name / (std::to_string(f) + ".svg");
}

// One row of the pictures table in docs/assets.md.
struct DocRow {
    std::string frames, size, origin;
};

std::map<std::string, DocRow> doc_rows() {
    std::map<std::string, DocRow> rows;
    std::istringstream in(slurp(kRoot + "/docs/assets.md"));
    std::string line;
    std::regex row(R"(^\|\s*(spr_\w+)\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|)");
    std::smatch m;
    while (std::getline(in, line))
        if (std::regex_search(line, m, row)) rows[m[1]] = {m[2], m[3], m[4]};
    return rows;
}

float num(const nlohmann::json& e, const char* k) { return e.at(k).get<float>(); }

// Pixels with some opacity; -1 as the rightmost column when there are none.
struct Ink {
    long count = 0;
    int right = -1;
};

Ink ink_of(const fs::path& p, int w, int h) {
    Ink ink;
    SDL_RWops* rw = SDL_RWFromFile(p.string().c_str(), "rb");
    if (!rw) return ink;
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!raw) return ink;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    for (int y = 0; y < s->h; ++y) {
        auto* px = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            if (px[x * 4 + 3] > 24) {
                ++ink.count;
                ink.right = std::max(ink.right, x);
            }
    }
    SDL_FreeSurface(s);
    return ink;
}

}  // namespace

TEST(Sprites, ManifestMatchesTheAssetTable) {
    ASSERT_TRUE(manifest().is_object()) << "assets/sprites.json does not parse";
    auto rows = doc_rows();
    ASSERT_GT(rows.size(), 40u);
    std::regex size_re(R"((\d+)\s*×\s*(\d+))"), pair_re(R"((\d+)\s*,\s*(\d+))");
    for (auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(manifest().contains(name)) << "missing from the manifest";
        const auto& e = manifest()[name];
        std::smatch m;
        ASSERT_TRUE(std::regex_search(row.size, m, size_re));
        EXPECT_EQ(num(e, "w"), std::stof(m[1]));
        EXPECT_EQ(num(e, "h"), std::stof(m[2]));
        int frames = e.at("frames").get<int>();
        if (row.frames.find("–") != std::string::npos) {  // a range such as "1–2"
            int lo = std::stoi(row.frames), hi = std::stoi(row.frames.substr(row.frames.find("–") + 3));
            EXPECT_GE(frames, lo);
            EXPECT_LE(frames, hi);
        } else {
            EXPECT_EQ(frames, std::stoi(row.frames));
        }
        if (row.origin.rfind("centre", 0) == 0) {
            EXPECT_EQ(num(e, "xo"), num(e, "w") / 2);
            EXPECT_EQ(num(e, "yo"), num(e, "h") / 2);
        } else {
            ASSERT_TRUE(std::regex_search(row.origin, m, pair_re)) << row.origin;
            EXPECT_EQ(num(e, "xo"), std::stof(m[1]));
            EXPECT_EQ(num(e, "yo"), std::stof(m[2]));
        }
    }
}

TEST(Sprites, EveryNameTheCodeUsesIsInTheManifest) {
    // A name the code draws but the manifest lacks shows as nothing on a screen.
    std::regex lit(R"re("(spr_\w+)")re");
    std::set<std::string> used;
    for (auto& f : fs::recursive_directory_iterator(fs::path(kRoot) / "src")) {
        auto ext = f.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string src = slurp(f.path());
        for (std::sregex_iterator it(src.begin(), src.end(), lit), end; it != end; ++it)
            used.insert((*it)[1]);
    }
    ASSERT_FALSE(used.empty());
    for (auto& name : used) EXPECT_TRUE(manifest().contains(name)) << name;
}

TEST(Sprites, EveryFrameIsAnSvgOfTheManifestSize) {
    std::regex root(R"(<svg\b[^>]*>)"), attr(R"re(\b(width|height|viewBox)="([^"]*)")re");
    std::regex tag(R"(<\s*([A-Za-z]+))");
    std::regex grad(R"(<(linear|radial)Gradient\b[^>]*>)");
    std::regex coord(R"re(\s(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
    const std::set<std::string> allowed = {"svg", "defs", "g", "path", "rect", "circle",
                                           "ellipse", "line", "polyline", "polygon",
                                           "linearGradient", "radialGradient", "stop"};
    for (auto& [name, e] : manifest().items()) {
        int frames = e.at("frames").get<int>();
        // exactly the frames the manifest names, no stale ones
        int files = 0;
        for (auto& f : fs::directory_iterator(fs::path(kRoot) / "assets" / "sprites" / name))
            files += f.path().extension() == ".svg";
        EXPECT_EQ(files, frames) << name;
        for (int f = 0; f < frames; ++f) {
            SCOPED_TRACE(name + "/" + std::to_string(f));
            std::string svg = slurp(frame_path(name, f));
            std::smatch m;
            ASSERT_TRUE(std::regex_search(svg, m, root));
            std::string head = m[0];
            std::map<std::string, std::string> a;
            for (std::sregex_iterator it(head.begin(), head.end(), attr), end; it != end; ++it)
                a[(*it)[1]] = (*it)[2];
            std::string w = std::to_string(e.at("w").get<int>()), h = std::to_string(e.at("h").get<int>());
            EXPECT_EQ(a["width"], w);
            EXPECT_EQ(a["height"], h);
            EXPECT_EQ(a["viewBox"], "0 0 " + w + " " + h);
            // only what the rasterizer draws
            for (std::sregex_iterator it(svg.begin(), svg.end(), tag), end; it != end; ++it)
                EXPECT_TRUE(allowed.count((*it)[1])) << "element <" << (*it)[1] << ">";
            // nanosvg reads the bare numbers of a bounding-box gradient as user units, which
            // paints the whole shape in the last stop's colour: fractions must be percentages
            for (std::sregex_iterator it(svg.begin(), svg.end(), grad), end; it != end; ++it) {
                std::string g = (*it)[0];
                if (g.find("userSpaceOnUse") != std::string::npos) continue;
                for (std::sregex_iterator c(g.begin(), g.end(), coord); c != end; ++c)
                    EXPECT_EQ((*c)[2].str().back(), '%') << g;
            }
            EXPECT_EQ(svg.find("class="), std::string::npos);
            EXPECT_EQ(svg.find("style="), std::string::npos);
        }
    }
}

TEST(Sprites, EveryFrameRasterizesToSomething) {
    // Frame 5 of the mode icons is never drawn and may stay empty.
    for (auto& [name, e] : manifest().items()) {
        for (int f = 0; f < e.at("frames").get<int>(); ++f) {
            if (name == "spr_mode_icons" && f == 5) continue;
            Ink ink = ink_of(frame_path(name, f), e.at("w").get<int>(), e.at("h").get<int>());
            EXPECT_GT(ink.count, 0) << name << "/" << f << " draws nothing";
        }
    }
}

TEST(Sprites, DigitFontsGiveTheDrawnWidthOfEachGlyph) {
    for (const char* name : {"spr_font_dialer", "spr_font_list"}) {
        SCOPED_TRACE(name);
        const auto& e = manifest().at(name);
        ASSERT_EQ(e.at("frames").get<int>(), 10);
        ASSERT_TRUE(e.contains("glyph_w"));
        const auto& gw = e.at("glyph_w");
        ASSERT_EQ(gw.size(), 10u);
        int w = e.at("w").get<int>(), h = e.at("h").get<int>();
        for (int i = 0; i < 10; ++i) {
            float g = gw[i].get<float>();
            EXPECT_GT(g, 0.2f * w);
            EXPECT_LE(g, w);
            // the glyph starts at the left edge and ends at its glyph width (a few units of
            // spacing allowed past the ink)
            Ink ink = ink_of(frame_path(name, i), w, h);
            EXPECT_LE(ink.right + 1, g + 1) << "digit " << i;
            EXPECT_GE(ink.right + 1, g - 4) << "digit " << i;
        }
    }
}

// A wide view shows the call background's sky frame beside it, mirrored: the two meet
// where their edge columns are alike.
TEST(Sprites, CallBackgroundMeetsItsSkyWithoutASeam) {
    const auto& e = manifest().at("spr_bg");
    ASSERT_EQ(e.at("frames").get<int>(), 4);  // the phone's, the call's, its sky, the night
    const int w = e.at("w").get<int>(), h = e.at("h").get<int>();
    auto load = [&](int f) {
        SDL_RWops* rw = SDL_RWFromFile(frame_path("spr_bg", f).string().c_str(), "rb");
        SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(raw);
        return s;
    };
    SDL_Surface *call = load(1), *sky = load(2);
    ASSERT_TRUE(call && sky);
    int differ = 0;
    for (int x : {0, 1, w - 2, w - 1})
        for (int y = 0; y < h; ++y) {
            const Uint8* a = static_cast<Uint8*>(call->pixels) + y * call->pitch + x * 4;
            const Uint8* b = static_cast<Uint8*>(sky->pixels) + y * sky->pitch + x * 4;
            for (int c = 0; c < 3; ++c) differ += std::abs(a[c] - b[c]) > 6;
        }
    EXPECT_EQ(differ, 0);
    SDL_FreeSurface(call);
    SDL_FreeSurface(sky);
}

TEST(Sprites, GeometryTheBehaviourNeeds) {
    const auto& m = manifest();
    // the drawer: a drag can snap it out and its tab shows while it is shut
    const auto& panel = m.at("spr_panel");
    EXPECT_GT(num(panel, "xo"), 0.75f * num(panel, "w"));
    EXPECT_GT(num(panel, "w"), num(panel, "xo"));
    // the bars: the 473 units of fill from x 45 lie inside the picture, and the recorder's
    // bar stands so that x - 218 is where the fill begins
    for (const char* b : {"spr_rec_bar", "spr_bar"}) {
        EXPECT_LE(45 + 473, num(m.at(b), "w")) << b;
        EXPECT_EQ(m.at(b).at("frames").get<int>(), 2) << b;
    }
    EXPECT_EQ(num(m.at("spr_rec_bar"), "xo") - 218, 45);
    // one face per character, and no more big faces than characters with a voice
    for (const char* f : {"spr_small_face", "spr_big_face", "spr_photo"})
        EXPECT_EQ(m.at(f).at("frames").get<int>(), 18) << f;
    // the gate's four answer squares fit its panel
    const auto& chk = m.at("spr_checker");
    EXPECT_LE(47 + 69 * 3 - 30 + 59, num(chk, "w"));
    EXPECT_LE(110 + 59, num(chk, "h"));
}
