#include "platform/sdl/raster_cache.h"

#include "platform/file_path.h"
#include "platform/pixel_pack.h"
#include "platform/storage.h"

#include <algorithm>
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

constexpr char kMagic[4] = {'D', 'B', 'R', '3'};  // packed pixels (2: raw ones)

struct Header {
    char magic[4];
    int32_t w, h;
    uint64_t svg_hash;
};

// Dots and slashes become '-', so a name stays one path component: "../x" turns into "---x".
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
    held_ = -1;  // counted at the first store (a later start that only loads never looks)
}

std::string RasterCache::file(const std::string& sprite, int frame, int w, int h) const {
    return dir_ + "/" + scale_ + "/" + safe(sprite) + "." + std::to_string(frame) + "." +
           std::to_string(w) + "x" + std::to_string(h) + ".pix";
}

SDL_Surface* RasterCache::load(const std::string& sprite, int frame, uint64_t svg_hash, int w,
                               int h) {
    if (!enabled()) return nullptr;
    const std::string path = file(sprite, frame, w, h);
    // Only a regular file, opened without blocking: anything else in the folder (a FIFO
    // would wait for a writer for ever) counts as not cached.
    auto bytes = read_regular_file(path, kCap);
    if (!bytes || bytes->size() < sizeof(Header)) return nullptr;
    Header hd{};
    std::memcpy(&hd, bytes->data(), sizeof hd);
    if (std::memcmp(hd.magic, kMagic, 4) != 0 || hd.w <= 0 || hd.h <= 0 || hd.w > 8192 ||
        hd.h > 8192 || hd.svg_hash != svg_hash)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, hd.w, hd.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // Cut short or damaged: rasterized again.
    if (!unpack_pixels(bytes->data() + sizeof hd, bytes->size() - sizeof hd,
                       static_cast<uint8_t*>(s->pixels), hd.w, hd.h, static_cast<size_t>(s->pitch))) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // In use: the last to go when the folder is trimmed.
    std::error_code ec;
    fs::last_write_time(fs_path(path), fs::file_time_type::clock::now(), ec);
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
    const std::string packed = pack_pixels(static_cast<const uint8_t*>(rgba->pixels), rgba->w,
                                           rgba->h, static_cast<size_t>(rgba->pitch));
    if (rgba != s) SDL_FreeSurface(rgba);
    const long long size = static_cast<long long>(sizeof hd + packed.size());
    if (size > kCap) return;
    bool ok = false;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&hd), sizeof hd);
        out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        ok = static_cast<bool>(out.flush());
    }
    if (ok) fs::rename(tmp, name, ec);
    if (!ok || ec) {
        fs::remove(tmp, ec);
        return;
    }
    if (held_ < 0 || (held_ += size) > kCap) trim(utf8_path(name.filename()));
}

// Removes the pictures used longest ago until the folder holds at most kCap bytes (keeping
// `keep`, just stored; an older cache's files go first too); counts what the folder holds.
void RasterCache::trim(const std::string& keep) {
    std::lock_guard<std::mutex> lock(trim_);
    struct Entry {
        fs::path path;
        fs::file_time_type at;
        long long size;
    };
    std::vector<Entry> entries;
    long long total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(fs_path(dir_ + "/" + scale_), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code e2;
        if (!it->is_regular_file(e2)) continue;
        const long long size = static_cast<long long>(it->file_size(e2));
        if (e2) continue;
        total += size;
        if (utf8_path(it->path().filename()) != keep)
            entries.push_back(Entry{it->path(), it->last_write_time(e2), size});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.at < b.at; });
    for (const Entry& e : entries) {
        if (total <= kCap) break;
        std::error_code e2;
        if (fs::remove(e.path, e2)) total -= e.size;
    }
    held_ = total;
}

}  // namespace db
