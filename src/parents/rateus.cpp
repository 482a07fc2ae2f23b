#include "parents/rateus.h"

#include <array>

#include "ads/device_identity.h"
#include "core/texts.h"
#include "core/util.h"
#include "parents/check_rate.h"
#include "parents/obj_checker.h"

namespace db {

// What a button opens: a link passes the parental gate first in the kids-store variant.
enum class RateusLink { none, store, mail };
// What comes after a press.
enum class RateusThen { quit, comment_window };

struct RateusButtonRow {
    const char* sprite;
    bool by_language;       // its picture's frame follows the device's language
    const char* analytics;  // the event a press sends, or none
    bool never_again;       // the dialog never comes again
    RateusLink link;
    RateusThen then;
};

// Where a control stands on its window: centred, `up` units above the window's bottom
// edge, or in its top right corner.
struct RateusControl {
    Element* (*make)(Game& g, float x, float y);
    bool corner;
    float up;
};

struct RateusWindowRow {
    const char* sprite;
    bool stops_app;  // suspends every other element (the comment window finds them so)
    std::array<RateusControl, 3> controls;
};

namespace {

template <class T>
Element* make(Game& g, float x, float y) {
    return g.create<T>(x, y);
}

constexpr RateusButtonRow five_stars{"spr_btn_5star", true, "Pressed_5star_rating", true,
                                     RateusLink::store, RateusThen::quit};
constexpr RateusButtonRow one_to_four{"spr_btn_1to4", true, "Pressed_1_4star_rating", false,
                                      RateusLink::none, RateusThen::comment_window};
// Leaves the counter as it is, so the dialog comes again on the third exit after.
constexpr RateusButtonRow cross{"spr_cross", false, nullptr, false, RateusLink::none,
                                RateusThen::quit};
constexpr RateusButtonRow send_letter{"spr_btn_send", true, "Pressed_send_letter", true,
                                      RateusLink::mail, RateusThen::quit};
constexpr RateusButtonRow not_now{"spr_btn_notnow", true, nullptr, true, RateusLink::none,
                                  RateusThen::quit};

const RateusWindowRow rating_window{
    "spr_rate_window",
    true,
    {{{make<rateusFiveStarsButton>, false, 207},
      {make<rateusOneToFourButton>, false, 107},
      {make<rateusCross>, true, 0}}}};
const RateusWindowRow comment_window{
    "spr_comment_window",
    false,
    {{{make<rateusCross>, true, 0},
      {make<rateusCommentSendLetter>, false, 207},
      {make<rateusCommentNotNow>, false, 107}}}};

// Frame by the device's language: windows 0 for Russian and 1 otherwise, buttons the
// other way round.
int frame_by_language(Game& g, bool window) {
    const bool ru = device_ru(g);
    return window ? (ru ? 0 : 1) : (ru ? 1 : 0);
}

}  // namespace

const RateusWindowRow& rateusWindow::row() const { return rating_window; }
const RateusWindowRow& rateusCommentWindow::row() const { return comment_window; }
const RateusButtonRow& rateusFiveStarsButton::row() const { return five_stars; }
const RateusButtonRow& rateusOneToFourButton::row() const { return one_to_four; }
const RateusButtonRow& rateusCross::row() const { return cross; }
const RateusButtonRow& rateusCommentSendLetter::row() const { return send_letter; }
const RateusButtonRow& rateusCommentNotNow::row() const { return not_now; }

void rateus_window::on_create() {
    Game& gm = g();
    const RateusWindowRow& r = row();
    set_sprite(r.sprite);
    depth = layer::rating;
    x = gm.room_w() / 2;
    y = gm.room_h() / 2;
    frame = static_cast<float>(frame_by_language(gm, true));
    // Nothing resumes them: every way out of the dialog ends the app.
    if (r.stops_app) gm.suspend_all_but(this);
    float left = x, top = y, right = x, bottom = y;
    bbox(left, top, right, bottom);
    controls.clear();
    for (const RateusControl& c : r.controls)
        controls.emplace_back(c.corner ? c.make(gm, right - 55, top + 50)
                                       : c.make(gm, x, bottom - c.up));
}

void rateus_window::on_destroy() {
    for (const Ref<>& c : controls) g().destroy(c.get(g()));
    controls.clear();
}

// Only a screen asked for in the frame the dialog opened (a key pressed with the back key)
// takes it away; the elements that outlive the screen must not stay suspended for good.
void rateus_window::on_screen_leave() { g().resume_all(); }

void rateus_window::draw() const {
    draw_rect(g(), kDim);
    draw_me_big(*this);
}

void rateus_button::on_create() {
    const RateusButtonRow& r = row();
    set_sprite(r.sprite);
    if (r.by_language) frame = static_cast<float>(frame_by_language(g(), false));
    depth = layer::rating_controls;
}

// Not while the parental gate stands over the dialog (in the kids-store variant it guards
// the links); a link waits for the gate there.
void rateus_button::on_press() {
    if (g().exists<obj_checker>()) return;
    if (row().link != RateusLink::none && g().settings.kids_store) {
        check_adult(g(), *this);
        return;
    }
    act();
}

void rateus_button::action(int n) {
    static_assert(int{a_open} == int{obj_checker::a_passed});
    if (n == a_open && row().link != RateusLink::none) act();
}

void rateus_button::act() {
    Game& gm = g();
    const RateusButtonRow& r = row();
    if (r.analytics) analytics_event(gm, r.analytics);
    snd(gm, "snd_click");
    if (r.never_again) disable_rate(gm);
    if (r.link == RateusLink::store) gm.p.sys->open_url("market://details?id=" + TZ_get_pack(gm));
    if (r.link == RateusLink::mail) gm.p.sys->open_url("mailto:" + gm.settings.support_mail);
    if (r.then == RateusThen::quit) {
        gm.p.sys->quit();
        return;
    }
    if (auto* w = gm.first<rateusWindow>()) gm.destroy(w);  // with its controls, this one too
    gm.create<rateusCommentWindow>(gm.room_w() / 2, gm.room_h() / 2);
}

void rateusCross::on_back() { event(*this, Handler::press); }

}  // namespace db
