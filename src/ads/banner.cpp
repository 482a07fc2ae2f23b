/*
 * Chooses a banner format from the display's size and density, then moves that one banner in and
 * out of view. init_banner has to run first, since the other functions move what it created;
 * kid_ad decides whether the banner may show and leaves the placing to show_banner.
 */
#include "ads/banner.h"

#include <cmath>

#include "core/game.h"
#include "core/util.h"

namespace db {

bool banner_free(Game& g) { return !g.room_def().bars; }

void init_banner(Game& g) {
    PlatformKind kind = g.p.sys->kind();
    std::string unit = kind == PlatformKind::android ? g.settings.banner_android
                       : kind == PlatformKind::ios   ? g.settings.banner_ios
                                                     : "";
    DisplayInfo d = g.p.sys->display();
    // Scales sizes given for 160 dpi to pixels. A 1080 by 1920 display at 320 dpi has k 2: 192
    // exceeds 120 and 1080 exceeds 936, so the full banner is made. At 480 dpi the width falls
    // short of 1404.
    double k = d.dpi / 160.0;
    long long hmax = static_cast<long long>(std::floor(0.1 * d.h));
    long long wmax = d.w;
    sd(g, "max_ban = " + to_text(hmax) + " minnat_h = " + to_text(80 * k) +
              " full_ban = " + to_text(60 * k));
    if (hmax > 60 * k && wmax > 468 * k) {
        sd(g, "going full banner");
        g.p.banner->create(unit, 3);
    } else {
        sd(g, "going simple banner");
        g.p.banner->create(unit, 1);
    }
}

void show_banner(Game& g, int position) {
    if (g.p.sys->debug_mode()) return;
    if (g.app.ad != 1) return;
    Banner& b = *g.p.banner;
    sd(g, "Google claims banner width to be = " + to_text(b.width()));
    DisplayInfo d = g.p.sys->display();
    const int bw = b.width(), bh = b.height();
    switch (position) {
        case 0: b.move(0, d.h - bh); break;
        case 1: b.move((d.w - bw) / 2, d.h - bh); break;
        case 2: b.move(d.w - bw, 0); break;
        case 3: b.move((d.w - bw) / 2, 0); break;
        default: break;
    }
}

bool kid_ad(Game& g, int flag) {
    if (g.settings.kids_store) return false;  // no banner was made
    if (flag && g.app.ad && !banner_free(g)) {
        show_banner(g, 3);
        return true;
    }
    g.p.banner->move(-1, -1);
    return false;
}

}  // namespace db
