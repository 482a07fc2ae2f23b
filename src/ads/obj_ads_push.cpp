#include "ads/obj_ads_push.h"

#include "ads/banner.h"
#include "core/game.h"
#include "core/util.h"

namespace db {

void obj_ads_push::on_create() {
    persistent = true;
    depth = layer::house_ad;
    // The kids-store variant asks for no ads of any kind and shows none.
    const bool kids = g().settings.kids_store;
    app().ad = kids ? 0 : 1;
    server = AdsServer(g().settings.ads_server);
    show_ = [this](const std::string& picture, const std::string& link) { house.show(picture, link); };
    if (g().p.sys->network() && !kids) house.start(server);
    if (!kids) init_banner(g());
}

void obj_ads_push::on_destroy() {
    house.cancel();
    plan.cancel(*g().p.http);
    house.free_picture();
}

void obj_ads_push::on_app_start() {
    write_file(g(), "gruns.dat", read_count(g(), "gruns.dat") + 1);
}

// ---- the banner follows the screens -------------------------------------------------------

// A banner in place moves to the top centre of the display's new size.
void obj_ads_push::on_resize(const View&) {
    if (house.banner_shown()) show_banner(g(), 3);
}

void obj_ads_push::on_screen_enter() {
    if (banner_free(g())) {
        house.banner(0);
        set_timer(t_banner, 0.5 * R);
    } else {
        house.banner(1);
    }
}

// A screen change asked for in the frame the ad came up (a key pressed just then) is
// carried out under it: the ad gives way, as a press would close it, so the screen left
// runs its leave handlers and the new one is never hidden by an ad that no press reaches.
void obj_ads_push::on_screen_leave() {
    if (house.go == 1) house.close();
}

void obj_ads_push::on_timer(int n) {
    if (n == t_banner) {
        sd(g(), "called kid_ad(1)");
        house.banner(1);
    } else if (n == t_run_rule) {
        house.run_rule();
    } else if (n == t_show_ad) {
        house.come_up();
    }
}

// ---- answers: each part claims its own ---------------------------------------------------

void obj_ads_push::on_http(const HttpEvent& e) {
    plan.on_http(g(), server, e, show_);
    if (auto code = house.startup_answer(server, e)) plan.code(g(), server, *code, show_);
    house.on_http(server, e);
}

void obj_ads_push::on_push(const PushReport& r) {
    if (push.report(g(), server, r)) house.offer();
}

void obj_ads_push::action(int n) {
    if (n == a_ads_list)
        house.take_list();
    else if (n == a_offer_ad)
        house.offer();
}

// ---- the house ad on screen ---------------------------------------------------------------

void obj_ads_push::on_update() { house.pause_check(); }

// Frames since the start or the last pause (the offer's 15 s window), and the slide-in.
void obj_ads_push::on_end_update() { house.end_update(); }

void obj_ads_push::draw() const { house.draw(); }

void obj_ads_push::on_press_any() { house.press(); }

void obj_ads_push::fields(json& out) const {
    out = json{{"main_srv", server.root}, {"srv_push", server.push}, {"srv", house.srv},
               {"adget", house.adget},    {"get_list", house.get_list},
               {"ads_get", house.ads_get}, {"get_plan", plan.get_plan},
               {"go", house.go},           {"step", house.step},
               {"time", house.time},       {"st", house.st},
               {"spr", house.spr},         {"url", house.url}};
}

}  // namespace db
