#include "parents/obj_wake.h"

#include "parents/obj_bedtime.h"
#include "parents/obj_checker.h"

namespace db {

void obj_wake::on_create() {
    obj_btn_dummy2::on_create();
    set_sprite("spr_pk");
    // Quiet on the dark screen: it is there for a grown-up, not to draw a child's finger.
    alpha = 0.55f;
}

void obj_wake::on_press() { check_adult(g(), *this); }

void obj_wake::action(int n) {
    if (n != obj_checker::a_passed) return;
    if (auto* b = play_clock(g())) b->wake();
}

}  // namespace db
