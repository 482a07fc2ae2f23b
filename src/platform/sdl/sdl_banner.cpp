/*
 * Works out the banner placeholder's pixel size and keeps its place for SdlGraphics to draw.
 */
#include "platform/sdl/sdl_banner.h"

#include <cmath>

namespace db {

void SdlBanner::create(const std::string& unit, int size_type) {
    // Without a system the density counts as 1; at 240 dpi it is 1.5, so 320x50 becomes 480x75.
    float dp = sys_ ? sys_->display().dpi / 160.0f : 1.0f;
    size_type_ = size_type;
    // Size type 3 is the full banner, anything else the standard one.
    int wdp = size_type == 3 ? 468 : 320, hdp = size_type == 3 ? 60 : 50;
    w_ = static_cast<int>(std::lround(wdp * dp));
    h_ = static_cast<int>(std::lround(hdp * dp));
    created_ = true;
    if (sys_)
        sys_->log("banner: created " + std::to_string(w_) + "x" + std::to_string(h_) +
                  (unit.empty() ? std::string() : " for " + unit));
}

void SdlBanner::move(int x, int y) {
    x_ = x;
    y_ = y;
}

}  // namespace db
