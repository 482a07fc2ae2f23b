#include "ads/banner.h"

#include <algorithm>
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

namespace {
// The top centre when the banner fits above the screen's controls; else a top corner of a
// wide view beside the layout, where only the background is; else nowhere. It has a fixed
// size in pixels, and a small window shrinks the layout under it: at 1000 x 250 it hid the
// clock and the battery, at 400 x 711 the picker's top row of flags.
void place_top(Game& g, Banner& b, int gw, int gh) {
    const int bw = b.width(), bh = b.height();
    const View& v = g.view;
    // Layout units to the drawing area's pixels, as the port is fitted (bars centred).
    const double s = std::min(gw / static_cast<double>(v.w), gh / static_cast<double>(v.h));
    const double ox = (gw - v.w * s) / 2, oy = (gh - v.h * s) / 2;
    const double band = oy + (g.room_def().controls_top - v.top) * s;
    const double layout_left = ox + (0 - v.left) * s;
    const double layout_right = ox + (g.room_w() - v.left) * s;
    if (bh <= band) {
        b.move((gw - bw) / 2, 0);
    } else if (gw - layout_right >= bw) {
        b.move(gw - bw, 0);
    } else if (layout_left >= bw) {
        b.move(0, 0);
    } else {
        sd(g, "banner: no place beside the controls, hidden");
        b.move(-1, -1);
    }
}
}  // namespace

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
        case 3: {
            // The drawing area the view was fitted to (obj_bg): a window of its own, if any.
            const bool window = g.p.sys->caps().own_window;
            place_top(g, b, window ? d.window_w : d.w, window ? d.window_h : d.h);
            break;
        }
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
