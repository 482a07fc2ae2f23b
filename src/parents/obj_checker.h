// The parental gate: an addition question with four answer squares over the dimmed screen.
#pragma once

#include <array>
#include <vector>

#include "core/base_kinds.h"

namespace db {

class obj_checker : public obj_multitouchable {
public:
    DB_KIND(obj_checker)
    enum { a_passed = 0 };  // the requester's action that a right answer fires
    int a = 0, b = 0;  // the addends, 0..20
    int c = 0;         // a + b
    std::vector<int> d;  // c and three wrong answers, shuffled; square i shows d[i]
    int ist = -1;      // serial of the requester, whose action 0 a right answer fires
    int bw = 59;       // side of an answer square
    std::vector<std::array<float, 2>> but;  // top-left corners of the squares
    void on_create() override;
    void on_press() override;
    void draw() const override;
    bool holds_screen() const override { return true; }
    DB_FIELDS(a, b, c, d, ist, bw, but, mt_enabled)

    // Sets the addends and draws the answers on offer.
    void make_question(int a, int b);
    // A new question with addends drawn afresh.
    void new_question();
    // Wrong answers are drawn from 0..pool_max(c).
    static int pool_max(int c);
    std::string question() const;

protected:
    // Touches back on for everyone; a right answer fires the requester's action 0; the gate
    // goes.
    void answered(bool right);
};

// Opens the gate for the requester (clearing a button's pressed flag); a right answer fires
// its action 0. The kids-store variant's gate is obj_checker_pad.
void check_adult(Game& g, Element& requester);

}  // namespace db
