// The banner service on a desktop: a placeholder drawn by SdlGraphics over the picture at
// the banner's place, sized like the real service's banners (dp = dpi / 160 pixels).
#pragma once

#include <string>

#include "platform/platform.h"

namespace db {

class SdlBanner : public Banner {
public:
    // sys gives the display density the sizes come from, and the log.
    explicit SdlBanner(System* sys) : sys_(sys) {}

    void create(const std::string& unit, int size_type) override;
    void move(int x, int y) override;
    int width() override { return w_; }
    int height() override { return h_; }

    // --- for drawing --------------------------------------------------------------------
    bool visible() const { return created_ && !(x_ == -1 && y_ == -1); }
    int x() const { return x_; }
    int y() const { return y_; }
    int w() const { return w_; }
    int h() const { return h_; }
    int size_type() const { return size_type_; }

private:
    System* sys_;
    bool created_ = false;
    int size_type_ = 0;
    int x_ = -1, y_ = -1, w_ = 0, h_ = 0;
};

}  // namespace db
