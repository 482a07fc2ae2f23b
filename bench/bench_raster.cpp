// The picture cache: every frame of every picture, rasterized from its SVG at the window's
// scale (576 x 1024 pixels for the layout), packed as the cache keeps it and unpacked again.
// Prints the raw and the packed size of them all, the time to rasterize them against the
// time to pack and to unpack them, and the slowest picture to unpack against its own
// rasterizing.
// Budget: every picture unpacks faster than it rasterizes; all of them together, packed,
// within the cache's 10 MB (it holds at most that, whatever is used).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/pixel_pack.h"
#include "platform/assets.h"
#include "platform/sdl/raster_cache.h"
#include "platform/sdl/sdl_libs.h"
#include "platform/sprites.h"

namespace {

double ms_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int, char**) {
    db::Assets assets(DIALBEE_BINARY_DIR "/assets");
    db::SpriteSet sprites;
    if (!sprites.load(assets.read(db::kSpriteManifest).value_or(""))) {
        std::fprintf(stderr, "bench_raster: no sprites: %s\n", sprites.error().c_str());
        return 1;
    }
    const db::ImageLib* img = db::image_lib();
    if (!img) {
        std::fprintf(stderr, "bench_raster: no SDL2_image\n");
        return 1;
    }
    double raw = 0, packed = 0, raster_ms = 0, pack_ms = 0, unpack_ms = 0, worst = 0;
    std::string worst_name;
    int pictures = 0;
    for (const auto& [name, s] : sprites.all()) {
        for (int f = 0; f < s.frames; ++f) {
            auto svg = assets.read(db::SpriteSet::frame_name(s, f));
            if (!svg) continue;
            // Layout units are pixels at this scale.
            const int w = std::max(1, static_cast<int>(s.w + 0.5f)), h = std::max(1, static_cast<int>(s.h + 0.5f));
            // Each timed as the best of three: the machine may be busy with other work.
            SDL_Surface* surf = nullptr;
            double r = 1e9;
            for (int i = 0; i < 3; ++i) {
                SDL_FreeSurface(surf);
                auto t0 = std::chrono::steady_clock::now();
                SDL_RWops* rw = SDL_RWFromConstMem(svg->data(), static_cast<int>(svg->size()));
                surf = rw ? img->load_sized_svg_rw(rw, w, h) : nullptr;
                if (rw) SDL_RWclose(rw);
                r = std::min(r, ms_since(t0));
            }
            if (!surf) continue;
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surf);
            if (!rgba) continue;
            std::string p;
            double k = 1e9;
            for (int i = 0; i < 3; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                p = db::pack_pixels(static_cast<const uint8_t*>(rgba->pixels), rgba->w, rgba->h,
                                    static_cast<size_t>(rgba->pitch));
                k = std::min(k, ms_since(t0));
            }
            std::vector<uint8_t> back(static_cast<size_t>(rgba->w) * rgba->h * 4);
            bool ok = true;
            double u = 1e9;
            for (int i = 0; i < 3; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                ok = ok && db::unpack_pixels(p.data(), p.size(), back.data(), rgba->w, rgba->h,
                                             static_cast<size_t>(rgba->w) * 4);
                u = std::min(u, ms_since(t0));
            }
            if (!ok) {
                std::fprintf(stderr, "bench_raster: %s %d does not unpack\n", name.c_str(), f);
                return 1;
            }
            raw += static_cast<double>(rgba->w) * rgba->h * 4;
            packed += static_cast<double>(p.size());
            raster_ms += r;
            pack_ms += k;
            unpack_ms += u;
            if (r > 0 && u / r > worst) {
                worst = u / r;
                worst_name = name + " " + std::to_string(f);
            }
            ++pictures;
            SDL_FreeSurface(rgba);
        }
    }
    std::printf("%d pictures at 576 x 1024: %.1f MB raw, %.2f MB packed (%.1f x smaller)\n", pictures,
                raw / 1e6, packed / 1e6, packed > 0 ? raw / packed : 0);
    std::printf("rasterized in %.1f ms, packed in %.1f ms, unpacked in %.1f ms (%.1f x quicker); "
                "slowest to unpack against its rasterizing: %s, %.2f\n",
                raster_ms, pack_ms, unpack_ms, unpack_ms > 0 ? raster_ms / unpack_ms : 0,
                worst_name.c_str(), worst);
    const bool ok = worst < 1 && packed <= db::RasterCache::kCap;
    std::printf("budget: every picture unpacks faster than it rasterizes, all packed within %.0f MB: %s\n",
                db::RasterCache::kCap / 1e6, ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
