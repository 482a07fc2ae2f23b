// Build-time maker of the desktop icons: the bee's face (the web app's icon picture) on the
// sky-blue rounded square, as
//   OUT/hicolor/<n>x<n>/apps/ID.png   the sizes desktops look for
//   OUT/hicolor/scalable/apps/ID.svg  the drawing itself
//   OUT/ID.ico                        Windows' icon: PNG pictures from 16 to 256 pixels
//   OUT/icon.bmp                      the window's own icon (64 pixels, read with SDL alone)
//   make_icons FACE.svg OUT ID
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool spill(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

// The face's drawing (its <svg> element taken off) in the middle of a 512 square.
std::string icon_svg(const std::string& face) {
    const auto open = face.find('>', face.find("<svg"));
    const auto close = face.rfind("</svg>");
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    const std::string body = face.substr(open + 1, close - open - 1);
    const double k = 512 * 0.92 / 380, off = (512 - 380 * k) / 2;  // the face is 380 units square
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"512\" height=\"512\" rx=\"108\" fill=\"#4fb3ff\"/>\n"
      << "<g transform=\"translate(" << off << " " << off << ") scale(" << k << ")\">" << body
      << "</g>\n</svg>\n";
    return s.str();
}

SDL_Surface* raster(const std::string& svg, int size) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

std::string png_bytes(SDL_Surface* s) {
    std::vector<char> buf(size_t{4} << 20);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    if (IMG_SavePNG_RW(s, rw, 0) != 0) return "";
    const Sint64 n = SDL_RWtell(rw);
    SDL_RWclose(rw);
    return std::string(buf.data(), static_cast<size_t>(n));
}

void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// An icon file whose pictures are PNGs, as Windows takes them since Vista.
std::string ico(const std::vector<std::pair<int, std::string>>& pngs) {
    std::string head, data;
    put16(head, 0);
    put16(head, 1);  // an icon
    put16(head, static_cast<unsigned>(pngs.size()));
    uint32_t at = 6 + 16 * static_cast<uint32_t>(pngs.size());
    for (auto& [size, png] : pngs) {
        head += static_cast<char>(size >= 256 ? 0 : size);  // 0 stands for 256
        head += static_cast<char>(size >= 256 ? 0 : size);
        head += '\0';  // no palette
        head += '\0';
        put16(head, 1);   // planes
        put16(head, 32);  // bits a pixel
        put32(head, static_cast<uint32_t>(png.size()));
        put32(head, at);
        at += static_cast<uint32_t>(png.size());
        data += png;
    }
    return head + data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_icons FACE.svg OUT ID\n";
        return 2;
    }
    const std::string svg = icon_svg(slurp(argv[1]));
    const fs::path out = argv[2];
    const std::string id = argv[3];
    if (svg.empty()) return std::cerr << "no <svg> drawing in " << argv[1] << "\n", 1;
    if (!spill(out / "hicolor/scalable/apps" / (id + ".svg"), svg)) return 1;
    std::vector<std::pair<int, std::string>> for_ico;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SDL_Surface* s = raster(svg, size);
        if (!s) return std::cerr << "cannot rasterize the icon: " << IMG_GetError() << "\n", 1;
        const std::string png = png_bytes(s);
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        if (png.empty() || !spill(out / "hicolor" / dim / "apps" / (id + ".png"), png)) return 1;
        if (size == 16 || size == 24 || size == 32 || size == 48 || size == 64 || size == 256)
            for_ico.emplace_back(size, png);
        if (size == 64) {
            fs::create_directories(out);
            if (SDL_SaveBMP(s, (out / "icon.bmp").string().c_str()) != 0)
                return std::cerr << "cannot write icon.bmp: " << SDL_GetError() << "\n", 1;
        }
        SDL_FreeSurface(s);
    }
    return spill(out / (id + ".ico"), ico(for_ico)) ? 0 : 1;
}
