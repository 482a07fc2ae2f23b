/*
 * Builds encoded query values for the ads server, registers the held ad version with it, and finds
 * text positions counted from 1.
 */
#include "ads/ads_server.h"

#include "ads/device_identity.h"
#include "core/game.h"
#include "core/util.h"
#include "platform/url.h"

namespace db {

int string_pos_(const std::string& what, const std::string& value) {
    auto p = value.find(what);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string AdsServer::q(const std::string& v) { return url_encode(v); }

std::string AdsServer::aid(Game& g, bool local) {
    return "&aid=" + q(local ? gen_id(g) : TZ_find_id(g));
}

void AdsServer::register_ad(Game& g) const {
    // The version is read at the moment of the call, so adsver.dat must be written before.
    std::string addr = push + "reg_ads.php?g=" + q(TZ_get_pack(g)) + aid(g, false) +
                       "&ver=" + q(read_file(g, "adsver.dat"));
    g.p.http->get_text(addr);
    sd(g, addr);
}

}  // namespace db
