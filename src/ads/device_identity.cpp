#include "ads/device_identity.h"

#include "core/game.h"
#include "core/util.h"

namespace db {

std::string TZ_get_pack(Game& g) {
    switch (g.p.sys->kind()) {
        case PlatformKind::android: return g.p.device->get_name();
        case PlatformKind::ios: return "ios.com.nestlark.dialbee";
        case PlatformKind::windows: return "win.com.nestlark.dialbee";
        default: return g.settings.package_name;
    }
}

std::string gen_id(Game& g) {
    g.randomize();
    if (file_exists(g, "myid.dat")) return read_file(g, "myid.dat");
    // From the system's random source: the game's generator is seeded from the clock, so
    // an identifier drawn from it could be recomputed from the time since start.
    uint64_t bits = g.p.sys->random_u64();
    std::string id;
    for (int i = 0; i < 16; ++i, bits >>= 4) id += static_cast<char>('a' + (bits & 15));
    write_file(g, "myid.dat", id);
    return id;
}

std::string TZ_find_id(Game& g) {
    return g.p.sys->caps().device_id ? g.p.device->get_id() : gen_id(g);
}

}  // namespace db
