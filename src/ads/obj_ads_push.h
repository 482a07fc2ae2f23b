// The ads controller: one element for the whole run. It carries the ads' parts where the
// frame runs them: the house ad (the start-up exchange, the ads list, the run rule, the ad
// on show), the ad plan and the push registration; it hands each answer to them and
// follows the screens for the banner.
#pragma once

#include <string>

#include "ads/ad_plan.h"
#include "ads/ads_server.h"
#include "ads/house_ads.h"
#include "ads/push_registration.h"
#include "core/element.h"

namespace db {

class obj_ads_push : public Element {
public:
    DB_KIND(obj_ads_push)
    enum { t_show_ad = HouseAds::t_show_ad, t_banner = 1, t_run_rule = HouseAds::t_run_rule };
    enum { a_ads_list = 0, a_offer_ad = 1 };  // actions: take in ads.txt, offer the house ad
    AdsServer server;
    HouseAds house{*this};
    AdPlan plan;
    PushRegistration push;

    void on_create() override;
    void on_destroy() override;
    void on_app_start() override;
    void on_screen_enter() override;
    void on_screen_leave() override;
    void on_timer(int n) override;
    void on_http(const HttpEvent& e) override;
    void on_push(const PushReport& r) override;
    void on_update() override;
    void on_end_update() override;
    void on_press_any() override;
    void on_resize(const View& before) override;
    void action(int n) override;
    void draw() const override;
    bool holds_screen() const override { return house.go == 1; }
    void fields(json& out) const override;

private:
    AdPlan::Show show_;  // the plan's ads go on show as the house ad
};

}  // namespace db
