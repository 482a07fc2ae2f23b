#include "platform/sdl/raster_cache.h"

#include "platform/file_path.h"
#include "platform/storage.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace db {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'D', 'B', 'R', '2'};

struct Header {
    char magic[4];
    int32_t w, h;
    uint64_t svg_hash;
};

std::string safe(const std::string& s) {
    std::string out;
    for (char c : s) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '-';
    return out;
}

}  // namespace

RasterCache::RasterCache(std::string dir) : dir_(std::move(dir)) {}

uint64_t RasterCache::hash(const std::string& bytes) {
    // FNV-1a: the cache lives in the app's own storage, so it only has to tell edits apart.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

void RasterCache::set_scale(const std::string& scale) {
    std::string s = safe(scale);
    if (!enabled() || s == scale_) return;
    scale_ = s;
    std::error_code ec;
    for (fs::directory_iterator it(fs_path(dir_), ec), end; !ec && it != end; it.increment(ec))
        if (utf8_path(it->path().filename()) != scale_) fs::remove_all(it->path(), ec);
    made_ = false;
}

std::string RasterCache::file(const std::string& sprite, int frame, int w, int h) const {
    return dir_ + "/" + scale_ + "/" + safe(sprite) + "." + std::to_string(frame) + "." +
           std::to_string(w) + "x" + std::to_string(h) + ".raw";
}

SDL_Surface* RasterCache::load(const std::string& sprite, int frame, uint64_t svg_hash, int w,
                               int h) {
    if (!enabled()) return nullptr;
    // Only a regular file, opened without blocking: anything else in the folder (a FIFO
    // would wait for a writer for ever) counts as not cached.
    auto bytes = read_regular_file(file(sprite, frame, w, h),
                                   sizeof(Header) + size_t{8192} * 8192 * 4);
    if (!bytes || bytes->size() < sizeof(Header)) return nullptr;
    Header hd{};
    std::memcpy(&hd, bytes->data(), sizeof hd);
    if (std::memcmp(hd.magic, kMagic, 4) != 0 || hd.w <= 0 || hd.h <= 0 || hd.w > 8192 ||
        hd.h > 8192 || hd.svg_hash != svg_hash)
        return nullptr;
    const size_t row = static_cast<size_t>(hd.w) * 4;
    if (bytes->size() - sizeof hd < row * static_cast<size_t>(hd.h)) return nullptr;  // cut short
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, hd.w, hd.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < hd.h; ++y)
        std::memcpy(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                    bytes->data() + sizeof hd + static_cast<size_t>(y) * row, row);
    return s;
}

void RasterCache::store(const std::string& sprite, int frame, uint64_t svg_hash, int w, int h,
                        SDL_Surface* s) {
    if (!enabled() || !s) return;
    Header hd{};
    std::memcpy(hd.magic, kMagic, 4);
    hd.w = s->w;
    hd.h = s->h;
    hd.svg_hash = svg_hash;
    SDL_Surface* rgba = s->format->format == SDL_PIXELFORMAT_RGBA32
                            ? s
                            : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    std::error_code ec;
    const fs::path folder = fs_path(dir_ + "/" + scale_);
    if (!made_) made_ = fs::create_directories(folder, ec) || fs::is_directory(folder, ec);
    const fs::path name = fs_path(file(sprite, frame, w, h));
    fs::path tmp = name;
    tmp += ".part";
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&hd), sizeof hd);
        for (int y = 0; y < rgba->h && out; ++y)
            out.write(static_cast<const char*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                      static_cast<std::streamsize>(rgba->w) * 4);
        ok = static_cast<bool>(out.flush());
    }
    if (rgba != s) SDL_FreeSurface(rgba);
    if (ok) fs::rename(tmp, name, ec);
    if (!ok || ec) fs::remove(tmp, ec);
}

}  // namespace db
