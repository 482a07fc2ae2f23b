// The ads server's start-up answer ("noads", a plan code or an ads folder): the start whose
// house ad comes up, then a later start that reads what the first one stored.
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(startup_answer) {
    dbf::AppRun::Setup s;
    s.files = {{"gruns.dat", "4"}, {"runs.dat", "1"}};
    dbf::AppRun a(s);
    a.answer("adsrv.php", dbf::text(data, size));
    a.frames(190);    // the ads list, its picture, and the run rule 3 s later
    a.tap(288, 512);  // on the house ad, if it came up
    a.restart(true);
    a.frames(20);
}
