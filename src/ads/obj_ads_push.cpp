#include "ads/obj_ads_push.h"

#include <cstdlib>

#include "ads/ads_json.h"
#include "ads/banner.h"
#include "ads/device_identity.h"
#include "core/game.h"
#include "core/util.h"
#include "platform/url.h"

namespace db {

namespace {

bool begins(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

int string_pos_(const std::string& what, const std::string& value) {
    auto p = value.find(what);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

void PA_save_reg(Game& g, const std::string& token) { write_file(g, "rid.dat", token); }

std::string obj_ads_push::q(const std::string& v) const { return url_encode(v); }

// The device identifier as a query value (the local one, or the platform's).
std::string obj_ads_push::aid(bool local) const {
    return "&aid=" + q(local ? gen_id(g()) : TZ_find_id(g()));
}

// ---- creation and the start-up request --------------------------------------------------

void obj_ads_push::on_create() {
    persistent = true;
    depth = layer::house_ad;
    // The kids-store variant asks for no ads of any kind and shows none.
    const bool kids = g().settings.kids_store;
    app().ad = kids ? 0 : 1;
    main_srv = g().settings.ads_server;
    srv_push = main_srv + "gcm/";
    get_plan = -1;
    if (g().p.sys->network() && !kids) {
        std::string addr = srv_push + "adsrv.php?game=" + q(TZ_get_pack(g()));
        adget = g().p.http->get_text(addr);
        sd(g(), "main q=" + addr);
    } else {
        adget = -1;
    }
    ads_get = -1;
    get_list = -1;
    go = 0;
    step = 0;
    time = 1;
    st = 0;
    if (!kids) init_banner(g());
}

void obj_ads_push::on_destroy() {
    if (spr) g().p.gfx->free_image(spr);
    spr = 0;
    spr_file_.clear();
}

void obj_ads_push::on_app_start() {
    write_file(g(), "gruns.dat", read_count(g(), "gruns.dat") + 1);
}

// ---- the banner follows the screens -------------------------------------------------------

void obj_ads_push::banner(int flag) { banner_shown_ = kid_ad(g(), flag); }

// A banner in place moves to the top centre of the display's new size.
void obj_ads_push::on_resize(const View&) {
    if (banner_shown_) show_banner(g(), 3);
}

void obj_ads_push::on_screen_enter() {
    if (banner_free(g())) {
        banner(0);
        set_timer(t_banner, 0.5 * R);
    } else {
        banner(1);
    }
}

// A screen change asked for in the frame the ad came up (a key pressed just then) is
// carried out under it: the ad gives way, as a press would close it, so the screen left
// runs its leave handlers and the new one is never hidden by an ad that no press reaches.
void obj_ads_push::on_screen_leave() {
    if (go != 1) return;
    g().resume_all();
    go = 0;
    step = 0;
}

void obj_ads_push::on_timer(int n) {
    if (n == t_banner) {
        sd(g(), "called kid_ad(1)");
        banner(1);
    } else if (n == t_run_rule) {
        // The run rule: on which starts the house ad comes up.
        std::string gr = read_file(g(), "gruns.dat");
        if (gr == "3" && file_exists(g(), "runs.dat")) write_file(g(), "runs.dat", "0");
        std::string s = std::to_string(read_count(g(), "runs.dat") + 1);
        write_file(g(), "runs.dat", s);
        if (read_count(g(), "gruns.dat") > 3 && (s == "2" || s == "5")) {
            sd(g(), "+++++++++ showing 1/4 gr = " + gr + " s=" + s);
            action(a_offer_ad);
        }
    } else if (n == t_show_ad) {
        // Show the picture in spr with the link in url.
        if (spr && app().ad && !g().settings.kids_store) {
            g().suspend_all_but(this);
            go = 1;
            banner(0);
        }
    }
}

// ---- answers ---------------------------------------------------------------------------

void obj_ads_push::on_http(const HttpEvent& e) {
    plan_piece(e);
    plan_picture(e);
    if (e.handle == adget) startup_answer(e);
    if (e.handle == get_plan) plan_answer(e);
    if (e.handle == get_list) {
        if (e.status == 0 && begins(e.result, "{")) {
            write_file(g(), "ads.txt", e.result);
            action(a_ads_list);
        }
        get_list = -1;
    }
    if (e.handle == ads_get) {
        if (e.status == 0) {
            if (file_exists(g(), "adsver.dat")) {
                reg_ads();
                if (app().no14 == 0) write_file(g(), "runs.dat", "0");
            } else {
                sd(g(), "but adsver was not found");
            }
            sd(g(), "++++++++++++++++++++loaded ads_get");
            set_timer(t_run_rule, 3 * R);
        } else if (e.status < 0) {
            ads_get = -1;
        }
    }
}

void obj_ads_push::startup_answer(const HttpEvent& e) {
    if (e.status != 0) return;  // a failure ends the exchange for this run
    const std::string& ans = e.result;
    sd(g(), "++++++++++++++++++++++++++++++++++");
    sd(g(), "status=" + std::to_string(e.status));
    sd(g(), "result=" + ans);
    sd(g(), "got =" + ans + "++++++++++++++++++++++++++++++++++");
    if (ans == "noads") {
        file_delete(g(), "adsver.dat");
        file_delete(g(), "plan.dat");
        app().no14 = 1;
    } else {
        app().no14 = 0;
        if (begins(ans, "p")) {
            plan_code(ans);
        } else {
            if (begins(read_file(g(), "adsver.dat"), "p")) file_delete(g(), "adsver.dat");
            srv = ans + "/";
            std::string addr = srv + "ads_dat.php?loc=" + q(g().p.device->get_loc()) +
                               "&game=" + q(TZ_get_pack(g()));
            get_list = g().p.http->get_text(addr);
            sd(g(), addr);
        }
    }
    adget = -1;
}

void obj_ads_push::action(int n) {
    if (n == a_ads_list) {
        // Take in the ads list stored in ads.txt.
        if (!file_exists(g(), "ads.txt")) {
            sd(g(), "ads.txt not found");
        } else {
            auto doc = decode_object(read_file(g(), "ads.txt"), true);
            if (!doc) return;
            map = *doc;
            if (map.contains("noads")) {
                sd(g(), "--------------- ADS DISABLED -------------");
                app().no14 = 1;
                file_delete(g(), "runs.dat");
            } else {
                sd(g(), "+++++++++++++++ ADS ENABLED ++++++++++++++");
                app().no14 = 0;
                if (!file_exists(g(), "runs.dat")) write_file(g(), "runs.dat", "1");
            }
            if (!file_exists(g(), "adsver.dat")) {
                sd(g(), "adsver not found");
                load_ads();
            } else {
                sd(g(), "adsver found");
                if (!file_exists(g(), "ad.png")) {
                    sd(g(), "ad.png not found");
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
        if (ads_get == -1) {
            sd(g(), "+++++++++++++++didnt load ads. ads_get=-1");
            set_timer(t_run_rule, 3 * R);
        }
    } else if (n == a_offer_ad) {
        // Offer the stored house ad.
        if (st > 15 * R || g().settings.kids_store) return;
        if (app().ad == 0 && !g().p.sys->caps().house_ad_unflagged) return;
        banner(0);
        std::optional<json> doc;
        if (file_exists(g(), "ads.txt")) doc = decode_object(read_file(g(), "ads.txt"));
        if (g().p.sys->network() && file_exists(g(), "ad.png") && doc) {
            sd(g(), "++++++++  Starting alarm to show ads +++++++++");
            load_picture("ad.png");
            url = doc->contains("lnk") ? json_text((*doc)["lnk"]) : "";
            set_timer(t_show_ad, 2);
        }
    }
}

void obj_ads_push::load_ads() {
    if (map.contains("ver")) write_file(g(), "adsver.dat", json_text(map["ver"]));
    if (map.contains("lnk") && !json_text(map["lnk"]).empty()) {
        if (map.contains("fil"))
            ads_get = g().p.http->get_file(srv + json_text(map["fil"]), "ad.png");
    } else {
        file_delete(g(), "ad.png");
    }
}

void obj_ads_push::reg_ads() {
    std::string addr = srv_push + "reg_ads.php?g=" + q(TZ_get_pack(g())) +
                       aid(false) + "&ver=" + q(read_file(g(), "adsver.dat"));
    g().p.http->get_text(addr);
    sd(g(), addr);
}

int obj_ads_push::is_plan() { return begins(read_file(g(), "adsver.dat"), "p") ? 1 : 0; }

// What was loaded (or refused) from a file stands while storage has not changed: many
// messages offering the ad must not read and decode it once each.
void obj_ads_push::load_picture(const std::string& file) {
    const auto now = g().p.storage->changes();
    if (spr_file_ == file && spr_at_ == now) return;
    if (spr) g().p.gfx->free_image(spr);
    spr = file_exists(g(), file) ? g().p.gfx->load_image(g().p.storage->path(file)) : 0;
    spr_file_ = file;
    spr_at_ = now;
}

// ---- the house ad on screen ---------------------------------------------------------------

void obj_ads_push::on_update() {
    if (g().in.paused) st = 0;
}

// Frames since the start or the last pause (the offer's 15 s window), and the slide-in.
void obj_ads_push::on_end_update() {
    st += 1;
    if (go != 1 || !spr) return;
    ad_left_ = -0.6f * g().room_w() + step * 0.8f * g().room_w() / (time * R);
    if (step < time * R) ++step;
}

void obj_ads_push::draw() const {
    if (go != 1 || !spr) return;
    const float W = g().room_w(), H = g().room_h();
    draw_rect(g(), 1);
    const float left = ad_left_;
    g().p.gfx->draw_image_stretched(spr, {left, 0.2f * H, 0.6f * W, 0.6f * H}, 1);
    // The close corner (0.65..0.8 W, 0.2..0.3 H once in place) shows a close mark, riding in
    // with the picture.
    draw_sprite_mode(g(), db::sprite(g(), "spr_ad_close"), 0, {{left + 0.525f * W, 0.25f * H}}, {});
}

void obj_ads_push::on_press_any() {
    if (step < time * R) return;
    const float W = g().room_w(), H = g().room_h();
    const float px = g().mdx(0), py = g().mdy(0);
    const bool on_picture = 0.2f * W < px && px < 0.8f * W && 0.2f * H < py && py < 0.8f * H;
    const bool close_corner = 0.65f * W < px && px < 0.8f * W && 0.2f * H < py && py < 0.3f * H;
    if (on_picture && !close_corner) {
        analytics_event(g(), "pressed_PLAN");
        g().p.sys->open_url(url);
    }
    g().resume_all();
    go = 0;
    step = 0;
    banner(1);
}

// ---- push -----------------------------------------------------------------------------

void obj_ads_push::on_push(const PushReport& r) {
    if (r.status == 0) {
        sd(g(), "error=" + r.error);
        return;
    }
    // The kids-store variant sends nothing that identifies the device or the install: the
    // token is made once per install, and a message's report is a usage report; it shows
    // no house ad either.
    if (g().settings.kids_store) {
        sd(g(), "PUSH " + r.kind + " not sent (kids store)");
        return;
    }
    if (r.kind == "register") {
        std::string addr;
        if (g().p.sys->caps().push_time_zone) {
            PA_save_reg(g(), r.token);
            addr = srv_push + "reg.php?id=" + q(r.token) + "&tz=" + q(g().p.device->get_tz()) +
                   "&loc=" + q(g().p.device->get_loc()) + aid(false) +
                   "&game=" + q(TZ_get_pack(g())) + "&test=2";
        } else {
            addr = srv_push + "reg.php?id=" + q(r.token) + "&tz=0&loc=" + q(g().p.sys->os_lang()) +
                   aid(true) + "&game=" + q(TZ_get_pack(g()));
        }
        sd(g(), "PUSH REG = " + addr);
        g().p.http->get_text(addr);
    } else if (r.kind == "remote") {
        auto doc = parse_json_numbers_as_written(r.data);
        // A message without an identifier has nothing to report; it may still offer the ad.
        if (doc.is_object() && doc.contains("sid")) {
            std::string addr = srv_push + "reg_press.php?sid=" + q(json_text(doc["sid"])) +
                               aid(false);
            sd(g(), "PUSH RECEIVED. REG query = " + addr);
            g().p.http->get_text(addr);
        } else {
            sd(g(), "PUSH RECEIVED without sid");
        }
        action(a_offer_ad);
    }
}

void obj_ads_push::fields(json& out) const {
    out = json{{"main_srv", main_srv}, {"srv_push", srv_push}, {"srv", srv},
               {"adget", adget},       {"get_list", get_list}, {"ads_get", ads_get},
               {"get_plan", get_plan}, {"go", go},             {"step", step},
               {"time", time},         {"st", st},             {"spr", spr},
               {"url", url}};
}

}  // namespace db
