#include <filesystem>
#include <set>

#include "ads/device_identity.h"
#include "core/util.h"
#include "platform/sdl/sdl_system.h"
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

// The identifier comes from the system's random source, not from the game's generator
// reseeded by the clock: two fresh devices whose clocks agree to the microsecond still get
// different identifiers (the sim's source follows its seed, so a script stays repeatable).
TEST(DeviceIdentity, FreshIdsDoNotFollowTheClock) {
    std::set<std::string> ids;
    for (unsigned seed : {1u, 2u, 3u, 1u}) {
        SimConfig cfg;
        cfg.seed = seed;
        dbt::App a(cfg);
        a.boot().frames(8);
        ids.insert(gen_id(a.g()));
    }
    EXPECT_EQ(ids.size(), 3u);  // the same seed twice: the same identifier
    SdlSystem one, two;         // made in the same microsecond
    EXPECT_NE(one.random_u64(), two.random_u64());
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

namespace {
// The sim's device services, counting the Android-only calls.
class CountingDevice : public Device {
public:
    explicit CountingDevice(Device& inner) : inner_(inner) {}
    int name_calls = 0, id_calls = 0;
    std::string get_name() override { return ++name_calls, inner_.get_name(); }
    std::string get_id() override { return ++id_calls, inner_.get_id(); }
    std::string get_loc() override { return inner_.get_loc(); }
    std::string get_tz() override { return inner_.get_tz(); }
    int pack_installed(const std::string& p) override { return inner_.pack_installed(p); }

private:
    Device& inner_;
};
}  // namespace

// Only Android asks the device services for the package name and the device identifier.
TEST(DeviceIdentity, OnlyAndroidAsksTheDeviceServices) {
    for (PlatformKind k : {PlatformKind::android, PlatformKind::ios, PlatformKind::windows,
                           PlatformKind::other}) {
        SimConfig cfg;
        cfg.opt.kind = k;
        dbt::App a(cfg);
        a.boot();
        CountingDevice dev(*a.w->device);
        a.w->platform.device = &dev;
        TZ_get_pack(a.g());
        const std::string id = TZ_find_id(a.g());
        a.w->platform.device = a.w->device;
        const int android = k == PlatformKind::android ? 1 : 0;
        EXPECT_EQ(dev.name_calls, android) << static_cast<int>(k);
        EXPECT_EQ(dev.id_calls, android) << static_cast<int>(k);
        EXPECT_EQ(id.size(), android ? std::string("sim0device0id").size() : 16u);
    }
}
