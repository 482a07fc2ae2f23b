#include "ads/push_registration.h"

#include "ads/ads_json.h"
#include "ads/ads_server.h"
#include "ads/device_identity.h"
#include "core/game.h"
#include "core/util.h"

namespace db {

void PA_save_reg(Game& g, const std::string& token) { write_file(g, "rid.dat", token); }

bool PushRegistration::report(Game& g, const AdsServer& server, const PushReport& r) {
    if (r.status == 0) {
        sd(g, "error=" + r.error);
        return false;
    }
    // The kids-store variant sends nothing that identifies the device or the install: the
    // token is made once per install, and a message's report is a usage report; it shows
    // no house ad either.
    if (g.settings.kids_store) {
        sd(g, "PUSH " + r.kind + " not sent (kids store)");
        return false;
    }
    const auto q = AdsServer::q;
    if (r.kind == "register") {
        std::string addr;
        if (g.p.sys->caps().push_time_zone) {
            PA_save_reg(g, r.token);
            addr = server.push + "reg.php?id=" + q(r.token) + "&tz=" + q(g.p.device->get_tz()) +
                   "&loc=" + q(g.p.device->get_loc()) + AdsServer::aid(g, false) +
                   "&game=" + q(TZ_get_pack(g)) + "&test=2";
        } else {
            addr = server.push + "reg.php?id=" + q(r.token) + "&tz=0&loc=" + q(g.p.sys->os_lang()) +
                   AdsServer::aid(g, true) + "&game=" + q(TZ_get_pack(g));
        }
        sd(g, "PUSH REG = " + addr);
        g.p.http->get_text(addr);
    } else if (r.kind == "remote") {
        auto doc = parse_json_numbers_as_written(r.data);
        // A message without an identifier has nothing to report; it may still offer the ad.
        if (doc.is_object() && doc.contains("sid")) {
            std::string addr = server.push + "reg_press.php?sid=" + q(json_text(doc["sid"])) +
                               AdsServer::aid(g, false);
            sd(g, "PUSH RECEIVED. REG query = " + addr);
            g.p.http->get_text(addr);
        } else {
            sd(g, "PUSH RECEIVED without sid");
        }
        return true;
    }
    return false;
}

}  // namespace db
