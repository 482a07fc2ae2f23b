#include <filesystem>

#include "ads/device_identity.h"
#include "core/util.h"
#include "support/fixture.h"

using namespace db;

TEST(DeviceIdentity, PackageNameByPlatform) {
    struct Case {
        PlatformKind kind;
        const char* pack;
    } cases[] = {{PlatformKind::android, "com.nestlark.dialbee"},
                 {PlatformKind::ios, "ios.com.nestlark.dialbee"},
                 {PlatformKind::windows, "win.com.nestlark.dialbee"},
                 {PlatformKind::other, "dbg.com.nestlark.dialbee"}};
    for (auto c : cases) {
        SimConfig cfg;
        cfg.opt.kind = c.kind;
        dbt::App a(cfg);
        a.boot();
        EXPECT_EQ(TZ_get_pack(a.g()), c.pack);
    }
}

TEST(DeviceIdentity, LocalIdIsMadeOnceAndKept) {
    dbt::TempDir dir;
    std::string first;
    for (int run = 0; run < 2; ++run) {
        SimConfig cfg;
        cfg.storage = dir.path();
        cfg.seed = 100 + run;
        dbt::App a(cfg);
        a.boot();
        a.frames(run * 7 + 1);  // a different clock, so a new id would differ
        std::string id = TZ_find_id(a.g());
        EXPECT_EQ(id.size(), 16u);
        for (char c : id) EXPECT_TRUE(c >= 'a' && c <= 'p') << id;
        EXPECT_EQ(gen_id(a.g()), id);
        if (run == 0) first = id;
        EXPECT_EQ(id, first);
    }
}

TEST(DeviceIdentity, EmptyStoredIdStaysEmptyAndAndroidAsksTheDevice) {
    dbt::TempDir dir;
    SimConfig cfg;
    cfg.storage = dir.path();
    dbt::App a(cfg);
    a.boot();
    write_file(a.g(), "myid.dat", "");
    EXPECT_EQ(gen_id(a.g()), "");
    SimConfig acfg;
    acfg.opt.kind = PlatformKind::android;
    dbt::App b(acfg);
    b.boot();
    EXPECT_EQ(TZ_find_id(b.g()), "sim0device0id");
    EXPECT_FALSE(file_exists(b.g(), "myid.dat"));
}
