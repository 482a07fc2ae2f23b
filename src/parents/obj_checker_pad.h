// The kids-store variant's parental gate: a sum of two two-digit numbers whose three-digit
// answer is typed on a keypad of its own and confirmed. A pre-reader cannot read it, and
// random taps almost never pass: a press outside the panel closes it, as a wrong answer does.
#pragma once

#include <string>

#include "parents/obj_checker.h"

namespace db {

class obj_checker_pad : public obj_checker {
public:
    DB_KIND(obj_checker_pad)
    enum { k_erase = 10, k_done = 11 };  // keys besides the digits 0..9
    // Every answer has three digits; the field takes four, so it tells nothing of the length.
    static constexpr int kMaxDigits = 4;
    std::string typed;  // the digits typed so far
    void on_create() override;
    void on_press() override {}
    void on_press_any() override;
    void draw() const override;
    // A grown-up at a keyboard types the answer: digits and Enter press the pad's own keys.
    bool keyboard_point(char key, float& px, float& py) const override;
    DB_FIELDS(a, b, c, ist, typed, mt_enabled)

    // A sum of 101..178 from two addends of 12..89, neither a multiple of ten.
    void new_sum();
    // Centre of key k (a digit, k_erase or k_done), in layout units.
    std::pair<float, float> key_centre(int k) const;
    // The key strictly inside whose picture a point lies, or -1.
    int key_at(float px, float py) const;
};

}  // namespace db
