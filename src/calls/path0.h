// path0: the path along which a message flies in, in layout coordinates.
#pragma once

#include <vector>

namespace db {

struct PathPoint {
    float x, y;
};

class Path {
public:
    // A smooth curve through the points (Catmull-Rom), kept as a fine polyline.
    explicit Path(const std::vector<PathPoint>& through);
    double length() const { return total_; }
    // The point at distance s along the path, clamped to its ends.
    PathPoint at(double s) const;

private:
    std::vector<PathPoint> pts_;
    std::vector<double> dist_;  // distance from the start to each point
    double total_ = 0;
};

const Path& path0();

}  // namespace db
