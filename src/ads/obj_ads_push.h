// The ads controller: one element for the whole run. Asks the ads server what to show,
// keeps the house ad and the ad plan, shows them, follows the screens for the banner and
// registers for push messages.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "core/element.h"

namespace db {

class obj_ads_push : public Element {
public:
    DB_KIND(obj_ads_push)
    enum { t_show_ad = 0, t_banner = 1, t_run_rule = 2 };  // timers
    enum { a_ads_list = 0, a_offer_ad = 1 };  // actions: take in ads.txt, offer the house ad
    std::string main_srv;  // the ads-and-push server's root
    std::string srv_push;  // its "gcm/" folder: the start-up, registration and plan requests
    std::string srv;       // the house-ad folder the start-up answer named, with its "/"
    // Handles of the requests in flight, -1 when none: the start-up exchange, the ads list,
    // the ad's picture, the plan.
    int adget = -1, get_list = -1, ads_get = -1, get_plan = -1;
    json map;   // the ads list last decoded
    json data;  // the plan last decoded
    int go = 0;    // 1 while the house ad is on screen
    int step = 0;  // frames of its slide-in so far
    int time = 1;  // seconds the slide-in takes
    int st = 0;    // frames since the start or the last pause: an ad is offered in the first 15 s
    int spr = 0;  // the loaded picture, 0 when none
    std::string url;  // the link the house ad opens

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
    bool holds_screen() const override { return go == 1; }
    DB_FIELDS(main_srv, srv_push, srv, adget, get_list, ads_get, get_plan, go, step, time, st,
              spr, url)

    void load_ads();
    void reg_ads();
    int is_plan();
    int plan_loaded();
    void check_plan();
    void load_plan_images();

private:
    // Shows or hides the banner (kid_ad) and remembers which.
    void banner(int flag);
    bool banner_shown_ = false;
    void startup_answer(const HttpEvent& e);
    void plan_code(const std::string& code);
    void plan_answer(const HttpEvent& e);
    void plan_piece(const HttpEvent& e);
    void plan_picture(const HttpEvent& e);
    void request_plan(const std::string& code);
    void request_pieces();
    void load_picture(const std::string& file);
    std::string q(const std::string& v) const;
    std::string aid(bool local) const;
    bool plan_checked_ = false;  // one start counts its slot once
    float ad_left_ = 0;           // where this frame draws the picture's left edge
    std::string spr_file_;        // the file spr was loaded (or refused) from
    unsigned long long spr_at_ = 0;  // storage's count of changes then
};

// 1-based position of what in value, 0 when absent.
int string_pos_(const std::string& what, const std::string& value);
void PA_save_reg(Game& g, const std::string& token);

}  // namespace db
