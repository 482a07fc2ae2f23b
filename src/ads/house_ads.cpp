/*
 * Carries a house ad from the start-up request to the screen. The answer names a plan, which goes
 * back to the caller, or a folder, whose list is stored in ads.txt and checked against adsver.dat
 * to decide on fetching the picture. When the picture arrives, or none was asked for, a host timer
 * leads to the run rule, which may offer the ad. A second timer brings it up with the other
 * elements suspended; frame updates then slide it in, and a press ends it.
 */
#include "ads/house_ads.h"

#include "ads/ads_json.h"
#include "ads/ads_server.h"
#include "ads/banner.h"
#include "ads/device_identity.h"
#include "app/rooms.h"
#include "core/game.h"
#include "core/util.h"

namespace db {

namespace {
bool begins(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

Game& HouseAds::g() const { return host_.g(); }

// Keeps what kid_ad answered, not the flag: in a room without bars the banner stays hidden even
// for 1.
void HouseAds::banner(int flag) { banner_shown_ = kid_ad(g(), flag); }

// ---- the exchange --------------------------------------------------------------------------

void HouseAds::start(const AdsServer& server) {
    std::string addr = server.push + "adsrv.php?game=" + server.q(TZ_get_pack(g()));
    adget.get_text(*g().p.http, addr);
    sd(g(), "main q=" + addr);
}

std::optional<std::string> HouseAds::startup_answer(const AdsServer& server, const HttpEvent& e) {
    if (!adget.claim(e) || e.status != 0) return std::nullopt;  // a failure ends it for this run
    adget.clear();
    const std::string& ans = e.result;
    sd(g(), "++++++++++++++++++++++++++++++++++");
    sd(g(), "status=" + std::to_string(e.status));
    sd(g(), "result=" + ans);
    sd(g(), "got =" + ans + "++++++++++++++++++++++++++++++++++");
    if (ans == "noads") {
        // Without adsver.dat the next list goes straight to load_ads, whatever picture is still
        // stored.
        file_delete(g(), "adsver.dat");
        file_delete(g(), "plan.dat");
        g().app.no14 = 1;
        return std::nullopt;
    }
    g().app.no14 = 0;
    // The first letter alone tells the two apart: "p12" is returned whole as a plan's code, while
    // "abc" becomes the folder "abc/".
    if (begins(ans, "p")) return ans;
    if (begins(read_file(g(), "adsver.dat"), "p")) file_delete(g(), "adsver.dat");
    srv = ans + "/";
    std::string addr = srv + "ads_dat.php?loc=" + server.q(g().p.device->get_loc()) +
                       "&game=" + server.q(TZ_get_pack(g()));
    get_list.get_text(*g().p.http, addr);
    sd(g(), addr);
    return std::nullopt;
}

void HouseAds::on_http(const AdsServer& server, const HttpEvent& e) {
    if (get_list.claim(e)) {
        if (e.status == 0 && begins(e.result, "{")) {
            // take_list reads the file, not this answer, so the write comes first.
            write_file(g(), "ads.txt", e.result);
            take_list();
        }
        get_list.clear();
    }
    if (ads_get.claim(e)) {
        if (e.status == 0) {
            if (file_exists(g(), "adsver.dat")) {
                server.register_ad(g());
                // A new picture restarts the count: the run rule makes this start 1, so the ad can
                // come up at 2, on the next one.
                if (g().app.no14 == 0) write_file(g(), "runs.dat", "0");
            } else {
                sd(g(), "but adsver was not found");
            }
            sd(g(), "++++++++++++++++++++loaded ads_get");
            host_.set_timer(t_run_rule, 3 * R);
        } else if (e.status < 0) {
            ads_get.clear();
        }
    }
}

void HouseAds::take_list() {
    if (!file_exists(g(), "ads.txt")) {
        sd(g(), "ads.txt not found");
    } else {
        // Numbers keep their written form so that versions 1.10 and 1.1 stay different when
        // compared as text.
        auto doc = decode_object(read_file(g(), "ads.txt"), true);
        if (!doc) return;
        map = *doc;
        if (map.contains("noads")) {
            sd(g(), "--------------- ADS DISABLED -------------");
            g().app.no14 = 1;
            file_delete(g(), "runs.dat");
        } else {
            sd(g(), "+++++++++++++++ ADS ENABLED ++++++++++++++");
            g().app.no14 = 0;
            // The run rule adds one to this, so a first list that needs no fetch can already reach
            // 2 on this start.
            if (!file_exists(g(), "runs.dat")) write_file(g(), "runs.dat", "1");
        }
        if (!file_exists(g(), "adsver.dat")) {
            sd(g(), "adsver not found");
            load_ads();
        } else {
            sd(g(), "adsver found");
            if (!file_exists(g(), "ad.png")) {
                sd(g(), "ad.png not found");
                // A list without "ver" never counts as the same version and also ends in load_ads.
                load_ads();
            } else if (map.contains("ver") &&
                       read_file(g(), "adsver.dat") == json_text(map["ver"])) {
                sd(g(), "same version");
            } else {
                sd(g(), "wrong version");
                load_ads();
            }
        }
    }
    // With no picture on its way, on_http will not set this timer, and the start would go
    // uncounted.
    if (ads_get.none()) {
        sd(g(), "+++++++++++++++didnt load ads. ads_get=-1");
        host_.set_timer(t_run_rule, 3 * R);
    }
}

void HouseAds::load_ads() {
    // Stored before the fetch, because on_http registers the version only if adsver.dat exists
    // when the picture arrives.
    if (map.contains("ver")) write_file(g(), "adsver.dat", json_text(map["ver"]));
    if (map.contains("lnk") && !json_text(map["lnk"]).empty()) {
        if (map.contains("fil"))
            ads_get.get_file(*g().p.http, srv + json_text(map["fil"]), "ad.png");
    } else {
        // No link means no ad: once ad.png is gone, offer has nothing to show.
        file_delete(g(), "ad.png");
    }
}

// ---- when it comes up ------------------------------------------------------------------------

void HouseAds::run_rule() {
    std::string gr = read_file(g(), "gruns.dat");
    if (gr == "3" && file_exists(g(), "runs.dat")) write_file(g(), "runs.dat", "0");
    std::string s = std::to_string(read_count(g(), "runs.dat") + 1);
    write_file(g(), "runs.dat", s);
    if (read_count(g(), "gruns.dat") > 3 && (s == "2" || s == "5")) {
        sd(g(), "+++++++++ showing 1/4 gr = " + gr + " s=" + s);
        offer();
    }
}

void HouseAds::offer() {
    if (st > 15 * R || g().settings.kids_store) return;
    if (g().app.ad == 0 && !g().p.sys->caps().house_ad_unflagged) return;
    banner(0);
    std::optional<json> doc;
    // Read from storage, as map is empty until take_list has decoded a list in this run.
    if (file_exists(g(), "ads.txt")) doc = decode_object(read_file(g(), "ads.txt"));
    if (g().p.sys->network() && file_exists(g(), "ad.png") && doc) {
        sd(g(), "++++++++  Starting alarm to show ads +++++++++");
        show("ad.png", doc->contains("lnk") ? json_text((*doc)["lnk"]) : "");
    }
}

void HouseAds::show(const std::string& picture, const std::string& link) {
    load_picture(picture);
    url = link;
    // Set even when no picture could be loaded; come_up then finds spr at 0 and does nothing.
    host_.set_timer(t_show_ad, 2);
}

// What was loaded (or refused) from a file stands while storage has not changed: many
// messages offering the ad must not read and decode it once each.
void HouseAds::load_picture(const std::string& file) {
    const auto now = g().p.storage->changes();
    if (spr_file_ == file && spr_at_ == now) return;
    if (spr) g().p.gfx->free_image(spr);
    spr = file_exists(g(), file) ? g().p.gfx->load_image(g().p.storage->path(file)) : 0;
    spr_file_ = file;
    spr_at_ = now;
}

void HouseAds::cancel() {
    adget.cancel(*g().p.http);
    get_list.cancel(*g().p.http);
    ads_get.cancel(*g().p.http);
}

void HouseAds::free_picture() {
    if (spr) g().p.gfx->free_image(spr);
    spr = 0;
    // A name left here would let load_picture return early with spr at 0.
    spr_file_.clear();
}

// ---- on show ---------------------------------------------------------------------------------

// Never over the sleeping phone.
void HouseAds::come_up() {
    if (spr && g().app.ad && !g().settings.kids_store && g().room() != Room::room_sleep) {
        // The host must keep running, since its updates slide the picture and its presses close
        // the ad.
        g().suspend_all_but(&host_);
        go = 1;
        banner(0);
    }
}

void HouseAds::close() {
    g().resume_all();
    go = 0;
    step = 0;
}

void HouseAds::pause_check() {
    if (g().in.paused) st = 0;
}

void HouseAds::end_update() {
    st += 1;
    if (go != 1 || !spr) return;
    // The picture is 0.6 of the width: step 0 puts it just off the left edge, halfway gives -0.2,
    // and the last step 0.2, which centres it.
    ad_left_ = -0.6f * g().room_w() + step * 0.8f * g().room_w() / (time * R);
    if (step < time * R) ++step;
}

void HouseAds::draw() const {
    if (go != 1 || !spr) return;
    const float W = g().room_w(), H = g().room_h();
    draw_rect(g(), 1);
    const float left = ad_left_;
    g().p.gfx->draw_image_stretched(spr, {left, 0.2f * H, 0.6f * W, 0.6f * H}, 1);
    // The close corner (0.65..0.8 W, 0.2..0.3 H once in place) shows a close mark, riding in
    // with the picture.
    draw_sprite_mode(g(), db::sprite(g(), "spr_ad_close"), 0, {{left + 0.525f * W, 0.25f * H}}, {});
}

void HouseAds::press() {
    // Presses are ignored during the slide, and also with no ad up, because close leaves step at
    // 0.
    if (step < time * R) return;
    const float W = g().room_w(), H = g().room_h();
    const float px = g().mdx(0), py = g().mdy(0);
    const bool on_picture = 0.2f * W < px && px < 0.8f * W && 0.2f * H < py && py < 0.8f * H;
    const bool close_corner = 0.65f * W < px && px < 0.8f * W && 0.2f * H < py && py < 0.3f * H;
    if (on_picture && !close_corner) {
        analytics_event(g(), "pressed_PLAN");
        g().p.sys->open_url(url);
    }
    // Reached by presses outside the picture too; only the link depends on where the press fell.
    close();
    banner(1);
}

}  // namespace db
