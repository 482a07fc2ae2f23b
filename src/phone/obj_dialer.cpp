#include "phone/obj_dialer.h"

#include "core/util.h"
#include "phone/obj_btn_play.h"
#include "phone/songs.h"

namespace db {

namespace {
constexpr int kMaxDigits = 6;
constexpr double kDialFade = 0.05;
constexpr double kMatchPause = 5.0 * R, kNoMatchPause = 2.5 * R;
constexpr double kIdleFirst = 20.0 * R, kIdleAgain = 10.0 * R;
constexpr int kHintAfterClear = 20;

void random_character(Game& g) {
    g.randomize();
    g.app.call_id = g.irandom(sprite(g, "spr_big_face").frames - 1);
}
}  // namespace

int phone_lookup(const std::vector<int>& phones, const std::string& str) {
    size_t nz = str.find_first_not_of('0');
    if (nz == std::string::npos) return -1;  // "" or only zeros: no number is 0
    std::string digits = str.substr(nz);
    if (digits.size() > 9) return -1;
    int value = std::stoi(digits);
    for (size_t i = 0; i < phones.size(); ++i)
        if (phones[i] == value) return static_cast<int>(i);
    return -1;
}

void go_sms(Game& g) {
    random_character(g);
    g.goto_room(Room::room_sms);
}

void go_call(Game& g) {
    random_character(g);
    g.goto_room(Room::room_incoming);
}

void obj_dialer::on_create() {
    obj_multitouchable::on_create();
    set_sprite("spr_display");
    set_timer(t_idle, kIdleFirst);
    seen_ = g().frame_no();
    idle_calls = idle_calls_on(g()) ? 1 : 0;
}

void obj_dialer::on_press_any() { set_timer(t_idle, kIdleAgain); }

// While the gate, the rating dialog or a house ad holds the screen nobody calls in: the idle
// count waits and runs in full again from when the screen is the child's once more.
void obj_dialer::hold_idle_call() { set_timer(t_idle, kIdleAgain); }

void obj_dialer::on_update() {
    if (g().screen_held() || seen_ + 1 < g().frame_no()) hold_idle_call();
    seen_ = g().frame_no();
    // A digit typed since the last look-up stops the fade there, so the fade's last step
    // must not clear it away first.
    if (al >= 0 && str == pre_str) {
        al -= kDialFade;
        if (al <= 1e-9) {  // twenty steps of 0.05 do not land exactly on 0
            str.clear();
            pre_str.clear();
            img = -1;
            al = -1;  // cleared once: the fade is over
            if (song_is_playing(g()))
                if (auto* play = g().first<obj_btn_play>()) play->set_timer(obj_btn_play::t_hint, kHintAfterClear);
        }
    }
    if (str != pre_str) {
        if (str.size() > kMaxDigits) str = str.substr(str.size() - kMaxDigits);
        pre_str = str;
        al = -1;
        img = phone_lookup(app().phones, str);
        set_timer(t_pause, img >= 0 ? kMatchPause : kNoMatchPause);
    }
}

void obj_dialer::on_timer(int n) {
    if (n == t_pause) {
        // During a song a short text stays until the child types on.
        if (song_is_playing(g()) && str.size() < 3) return;
        al = 1;
    } else if (n == t_idle) {
        if (!idle_calls) return;  // the parents switched them off
        if (g().screen_held()) {
            hold_idle_call();
            return;
        }
        if (g().p.rec->is_playing() > 0 || song_is_playing(g())) return;
        if (g().irandom(10) < 5)
            go_sms(g());
        else
            go_call(g());
    }
}

void obj_dialer::on_space() { go_sms(g()); }

void obj_dialer::draw() const {
    Game& gm = g();
    draw_me_big(*this);
    const float op = al > 0 ? static_cast<float>(al) : 1.0f;
    font_draw(app().font, *gm.p.gfx, str, {{x - drawn_w() / 3.1f, y + 40}, {0.7f, 0.7f}},
              HAlign::left, VAlign::middle, {c_white, op});
    if (img > -1)
        draw_sprite_mode(gm, db::sprite(gm, "spr_small_face"), img, {{x + 130, y}, {0.8f, 0.8f}},
                         {c_white, op});
}

}  // namespace db
