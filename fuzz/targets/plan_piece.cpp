// A plan slot's piece (its ads list, saved as pad<i>.dat), over starts that show the slots.
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(plan_piece) {
    dbf::AppRun::Setup s;
    s.files = {{"gruns.dat", "1"}};
    dbf::AppRun a(s);
    a.answer("adsrv.php", "p1");
    a.answer("/ads_dat.php", dbf::text(data, size));
    for (int start = 0; start < 4; ++start) {
        a.frames(12);
        a.tap(288, 512);
        a.restart(start != 2);
    }
    a.frames(12);
}
