// Push reports, one a line: "register TOKEN", "fail TEXT", else a remote message's JSON,
// over a stored house ad that a remote message brings up.
#include "core/game.h"
#include "harness.h"

DB_FUZZ_TARGET(push) {
    const std::string in = dbf::text(data, size);
    dbf::AppRun::Setup s;
    const db::PlatformKind kinds[] = {db::PlatformKind::android, db::PlatformKind::ios,
                                      db::PlatformKind::windows, db::PlatformKind::other};
    s.kind = kinds[size % 4];
    s.files = {{"ads.txt", R"({"ver":"3","lnk":"market://details?id=a","fil":"house.png"})"},
               {"adsver.dat", "3"},
               {"ad.png", dbf::good_png()}};
    dbf::AppRun a(s);
    a.frames(3);
    size_t at = 0;
    for (int n = 0; n < 32 && at <= in.size(); ++n) {
        size_t nl = in.find('\n', at);
        if (nl == std::string::npos) nl = in.size();
        const std::string line = in.substr(at, nl - at);
        at = nl + 1;
        db::PushReport r;
        if (line.rfind("register ", 0) == 0) {
            r.kind = "register";
            r.token = line.substr(9);
        } else if (line.rfind("fail ", 0) == 0) {
            r.kind = "register";
            r.status = 0;
            r.error = line.substr(5);
        } else {
            r.kind = "remote";
            r.data = line;
        }
        a.w().push->add(std::move(r));
        a.frames(2);
        if (n % 4 == 3) a.tap(288, 512);  // closes the ad a message brought up
    }
    a.frames(6);
    a.tap(288, 512);
}
