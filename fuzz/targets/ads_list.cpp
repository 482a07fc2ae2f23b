// The ads list of the ads folder, as answered, then as stored in ads.txt at a later start.
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(ads_list) {
    dbf::AppRun::Setup s;
    s.files = {{"gruns.dat", "4"}, {"runs.dat", "1"}};
    dbf::AppRun a(s);
    a.answer("ads1/ads_dat.php", dbf::text(data, size));
    a.frames(190);
    a.tap(288, 512);
    a.restart(true);
    a.frames(20);
    a.w().push->add(db::PushReport{"remote", 1, "", "", R"({"sid": 1})"});  // offers the ad
    a.frames(6);
    a.tap(500, 250);
}
