// App starts against a scripted ads-and-push server, over one storage folder.
#pragma once

#include <fstream>
#include <map>
#include <set>

#include "ads/obj_ads_push.h"
#include "platform/sim/scripted_http.h"
#include "support/fixture.h"

namespace dbt {

inline const std::string& kPng = kTinyPng;

// Scripted answers for one start. A test edits these fields before booting; a plain string is sent
// back as the body for its address.
struct AdsServer {
    std::string adsrv = "http://ads.test/ads1";
    std::string list = R"({"ver":"3","lnk":"market://details?id=com.nestlark.other&referrer=dialbee","fil":"house.png"})";
    std::string plan;
    std::map<int, std::string> pieces;  // slot -> ads_dat answer
    bool fail_startup = false;
    std::vector<std::string> held;  // requests kept in flight (parts of their addresses)
};

// Every boot uses the same folder, so files stored by one start are there for the next, and a test
// can put files in beforehand.
class AdsStarts {
public:
    TempDir dir;
    AdsServer server;
    db::PlatformKind kind = db::PlatformKind::other;
    std::set<std::string> installed;
    // Borrowed from the app booted last, whose client it points into: use it only while that app
    // lives. Each boot that builds a client replaces it.
    db::ScriptedHttp* http = nullptr;

    std::unique_ptr<App> boot(bool network = true) {
        db::SimConfig cfg = default_variant();  // the ads of the default variant
        cfg.storage = dir.path();
        cfg.opt.network = network;
        cfg.opt.kind = kind;
        cfg.opt.installed = installed;
        cfg.ads_server = "http://ads.test/";
        // The factory keeps its own copy, so changing server after boot affects only later boots.
        AdsServer s = server;
        cfg.http_factory = [this, s](db::Storage& st) {
            auto h = std::make_unique<db::ScriptedHttp>(st);
            if (s.fail_startup) h->fail("adsrv.php");
            else h->answer("adsrv.php", s.adsrv);
            h->answer("ads1/ads_dat.php", s.list);
            h->answer("house.png", kPng);
            h->answer("get_plan.php", s.plan);
            for (auto& [i, piece] : s.pieces)
                h->answer("slot" + std::to_string(i) + "/ads_dat.php", piece);
            h->answer("pic", kPng);
            h->answer("reg", "ok");
            for (auto& m : s.held) h->hold(m);
            // Taken before h is handed over; moving the unique_ptr leaves the client at the same
            // address.
            http = h.get();
            return h;
        };
        auto a = std::make_unique<App>(cfg);
        a->boot();
        return a;
    }
    // One whole start: the exchange, the run rule and the house ad's arming.
    std::unique_ptr<App> start(int frames = 260) {
        auto a = boot();
        a->frames(frames);
        return a;
    }
    // Gives the first line only, without its newline. An empty file gives "", so "<missing>" tells
    // an absent or unreadable one apart.
    std::string file(const std::string& name) {
        std::ifstream in(dir.file(name));
        std::string line;
        if (!in) return "<missing>";
        std::getline(in, line);
        return line;
    }
};

inline db::obj_ads_push* ads(App& a) { return a.g().find_any<db::obj_ads_push>(); }

}  // namespace dbt
