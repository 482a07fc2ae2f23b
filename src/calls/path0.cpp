/*
 * Turns a few given points into a curve that can be walked at an even speed. The constructor
 * samples the curve into a polyline and adds up the distance to each sample; at() then searches
 * those distances, so equal steps of s give equal steps along the line.
 */
#include "calls/path0.h"

#include <algorithm>
#include <cmath>

namespace db {

Path::Path(const std::vector<PathPoint>& p) {
    const int steps = 24;
    const size_t n = p.size();
    // Indices past either end repeat the end point, which gives the first and last pieces their
    // missing neighbours. The list must not be empty.
    auto pt = [&](long i) { return p[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))]; };
    pts_.push_back(p.front());
    for (size_t i = 0; i + 1 < n; ++i) {
        PathPoint p0 = pt(static_cast<long>(i) - 1), p1 = pt(i), p2 = pt(i + 1), p3 = pt(i + 2);
        // Starts at 1 because the piece's first point is already stored; at t = 1 the formula
        // gives exactly p2.
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) / steps, t2 = t * t, t3 = t2 * t;
            auto cr = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (-a + 3 * b - 3 * c + d) * t3);
            };
            pts_.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    dist_.push_back(0);
    for (size_t i = 1; i < pts_.size(); ++i)
        dist_.push_back(dist_.back() + std::hypot(pts_[i].x - pts_[i - 1].x, pts_[i].y - pts_[i - 1].y));
    total_ = dist_.back();
}

PathPoint Path::at(double s) const {
    if (s <= 0) return pts_.front();
    if (s >= total_) return pts_.back();
    // Here dist_[i - 1] <= s < dist_[i]. With distances 0, 10, 30 and s = 15, i is 2 and f is
    // 0.25.
    size_t i = static_cast<size_t>(std::upper_bound(dist_.begin(), dist_.end(), s) - dist_.begin());
    const double seg = dist_[i] - dist_[i - 1];
    const float f = seg > 0 ? static_cast<float>((s - dist_[i - 1]) / seg) : 0;
    return {pts_[i - 1].x + (pts_[i].x - pts_[i - 1].x) * f, pts_[i - 1].y + (pts_[i].y - pts_[i - 1].y) * f};
}

// In from above the top right corner, a swoop across to the left and a turn up into
// the middle.
const Path& path0() {
    static const Path p({{700, -160}, {470, 170}, {190, 330}, {120, 540}, {250, 650}, {288, 580}});
    return p;
}

}  // namespace db
