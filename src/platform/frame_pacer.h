// The fixed step: frames fall due every 1/R s of a clock. After a stall a few frames run
// back to back, then the rest of the backlog is dropped, so the app never races to catch up.
// Clock-free, so the desktop loop and a browser's animation frames share it.
#pragma once

namespace db {

class FramePacer {
public:
    static constexpr int kMaxCatchUp = 4;  // frames run back to back before the backlog goes

    // tick: one frame in the clock's units; start: the clock now (the first frame is due).
    FramePacer(double tick, double start) : tick_(tick), next_(start) {}

    // How many frames to run now (0 to kMaxCatchUp); counts them as run.
    int due(double now) {
        if (now < next_) return 0;
        int n = 0;
        while (n < kMaxCatchUp && now >= next_) {
            next_ += tick_;
            ++n;
        }
        if (now >= next_) next_ = now + tick_;
        return n;
    }
    // When the next frame falls due, on the same clock.
    double next() const { return next_; }

private:
    double tick_;
    double next_;
};

}  // namespace db
