// The ad plan, as answered and as stored in plan.dat, over starts that walk its cycle.
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(plan) {
    dbf::AppRun::Setup s;
    s.files = {{"gruns.dat", "1"}};
    dbf::AppRun a(s);
    a.answer("adsrv.php", "p1");
    a.answer("get_plan.php", dbf::text(data, size));
    for (int start = 0; start < 4; ++start) {
        a.frames(12);
        a.tap(288, 512);
        a.restart(start != 2);
    }
    a.frames(12);
}
