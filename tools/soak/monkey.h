// Random but seeded hands on the app: presses, drags and flings of up to five fingers
// anywhere (most often where a toddler's fingers land), back and space keys, pause,
// network changes, pushes, recording lengths and screen jumps.
#pragma once

#include <random>

namespace db {
class SimWorld;
}

namespace dbs {

class Monkey {
public:
    explicit Monkey(unsigned seed) : rng(seed) {}
    // Feeds one frame's worth of input; the caller then runs the frame.
    void step(db::SimWorld& w);
    // Lifts every finger still down.
    void hands_off(db::SimWorld& w);
    // After the app was started again: no finger is down any more.
    void forget_fingers();

    std::mt19937 rng;
    bool network = true;
    // Only what a child's hands do: presses, drags, flings, hands on the keypad and the back
    // key; no pause, network change, push, recording length or screen jump.
    bool hands_only = false;
    // Where a finger lands: a third anywhere (and a little past the screen), the rest near
    // the keys and buttons a toddler goes for.
    void spot(float& x, float& y);

private:
    struct Held {
        int until = -1;  // frame the finger goes up, -1 = not down
        float x = 0, y = 0, vx = 0, vy = 0;  // a fling moves by (vx, vy) a frame
    };
    Held held_[5];
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float coord(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    void finger_down(db::SimWorld& w, int f, int hold, bool fling);
};

}  // namespace dbs
