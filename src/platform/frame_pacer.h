// The fixed step: frames fall due every 1/R s of a clock. After a stall a few frames run
// back to back, then the rest of the backlog is dropped, so the app never races to catch up.
// Frames the app said would be quiet may be slept through: they all run when the loop
// wakes, as late frames, before the first one that is not quiet.
// Clock-free, so the desktop loop and a browser's animation frames share it.
#pragma once

#include <algorithm>
#include <cmath>

namespace db {

class FramePacer {
public:
    static constexpr int kMaxCatchUp = 4;  // frames run back to back before the backlog goes

    // tick: one frame in the clock's units; start: the clock now (the first frame is due).
    FramePacer(double tick, double start) : tick_(tick), next_(start) {}

    struct Due {
        int late = 0;    // quiet frames slept through: run first, without input or drawing
        int normal = 0;  // then these, as usual
        int total() const { return late + normal; }
    };

    // How many frames to run now; counts them as run.
    Due due(double now) {
        Due d;
        if (now < next_) return d;
        if (quiet_ > 0) {
            // Every quiet frame whose time has come, however many: each counts.
            const double behind = std::floor((now - next_) / tick_) + 1;
            d.late = static_cast<int>(std::min<double>(quiet_, behind));
            quiet_ -= d.late;
            next_ += d.late * tick_;
        }
        while (d.normal < kMaxCatchUp && now >= next_) {
            next_ += tick_;
            ++d.normal;
        }
        if (now >= next_) next_ = now + tick_;
        return d;
    }

    // The app said that n frames after those run so far change nothing unless it is woken.
    void quiet(int n) { quiet_ = std::max(0, n); }
    // Input (or anything else the app must see) came at `now`: frames from the next one
    // due after it are no longer promised quiet.
    void woken(double now) {
        if (quiet_ == 0) return;
        const double passed = now < next_ ? 0 : std::floor((now - next_) / tick_) + 1;
        quiet_ = static_cast<int>(std::min<double>(quiet_, passed));
    }

    // When the next frame falls due, on the same clock.
    double next() const { return next_; }
    // When the first frame that is not quiet falls due: the loop may sleep until then.
    double wake() const { return next_ + quiet_ * tick_; }

private:
    double tick_;
    double next_;
    int quiet_ = 0;
};

}  // namespace db
