/*
 * Asks for a typed sum in place of four offered answers. on_press_any() turns a press on the panel
 * into a key through key_at() and edits `typed` or, on the done key, compares it with the sum. The
 * end is the base class's answered(), so touches and the requester's action are handled as for the
 * plain gate. key_centre() places the keys for presses, drawing and the keyboard alike.
 */
#include "parents/obj_checker_pad.h"

#include <tuple>

#include "core/font.h"
#include "core/texts.h"
#include "core/util.h"

namespace db {

namespace {
// The keypad, row by row, as a phone's: 1 2 3 / 4 5 6 / 7 8 9 / erase 0 done.
constexpr int kLayout[4][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9},
                               {obj_checker_pad::k_erase, 0, obj_checker_pad::k_done}};
constexpr float kKeyW = 100, kKeyH = 80;
}  // namespace

void obj_checker_pad::on_create() {
    // Not obj_checker::on_create(): that would draw four answers and lay out squares this gate
    // does not use.
    obj_multitouchable::on_create();
    set_sprite("spr_gate_pad");
    depth = layer::gate;
    g().randomize();
    new_sum();
    x = (g().room_w() - drawn_w()) / 2;
    y = (g().room_h() - drawn_h()) / 2;
}

void obj_checker_pad::new_sum() {
    // A pair that fails is drawn again whole: 45 + 38 = 83 is too small, 47 + 60 has a round
    // addend, 47 + 58 = 105 stays.
    do {
        a = 12 + g().irandom(77);
        b = 12 + g().irandom(77);
    } while (a + b <= 100 || a % 10 == 0 || b % 10 == 0);
    c = a + b;
    typed.clear();
}

std::pair<float, float> obj_checker_pad::key_centre(int k) const {
    // Key 5 is in row 1, column 1, so its centre is x + 200, y + 386.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            if (kLayout[row][col] == k) return {x + 84 + 116 * col, y + 290 + 96 * row};
    return {-1, -1};
}

int obj_checker_pad::key_at(float px, float py) const {
    // Keys are 100 by 80 at steps of 116 by 96, so a point in the 16-unit gaps belongs to none.
    for (int k = 0; k <= k_done; ++k) {
        const auto [kx, ky] = key_centre(k);
        if (kx - kKeyW / 2 < px && px < kx + kKeyW / 2 && ky - kKeyH / 2 < py && py < ky + kKeyH / 2)
            return k;
    }
    return -1;
}

bool obj_checker_pad::keyboard_point(char key, float& px, float& py) const {
    const int k = key == '\n' ? k_done : key >= '0' && key <= '9' ? key - '0' : -1;
    if (k < 0) return false;
    std::tie(px, py) = key_centre(k);
    return true;
}

void obj_checker_pad::on_press_any() {
    const int f = gpress_by < 0 ? 0 : gpress_by;
    const float px = g().mdx(f), py = g().mdy(f);
    // A press off the panel is a hand that does not know the question: it closes the gate.
    if (!(x < px && px < x + drawn_w() && y < py && py < y + drawn_h())) {
        answered(false);
        return;
    }
    const int k = key_at(px, py);
    if (k == k_done) {
        // Compared as text: 0105 does not pass for 105, and done with nothing typed is a wrong
        // answer that closes the gate.
        answered(typed == std::to_string(c));
    } else if (k == k_erase) {
        if (!typed.empty()) typed.pop_back();
    } else if (k >= 0 && static_cast<int>(typed.size()) < kMaxDigits) {
        typed += static_cast<char>('0' + k);
    }
}

void obj_checker_pad::draw() const {
    Game& gm = g();
    Graphics& gfx = *gm.p.gfx;
    draw_rect(gm, kDim);
    draw_me_big(*this);
    const Font f0{};
    const float cx = x + drawn_w() / 2;
    font_draw(f0, gfx, device_text(gm, "Для взрослых", "For grown-ups"),
              {{cx, y + 42}, {0.55f, 0.55f}}, HAlign::center, VAlign::middle, {c_ink});
    const std::string q = std::to_string(a) + " + " + std::to_string(b) + " = ?";
    const float tw = font_text_width(f0, q, gfx);
    // Only ever shrinks: a sum wider than 320 is fitted, a shorter one keeps its size.
    const float k = tw > 320 ? 320 / tw : 1.0f;
    font_draw(f0, gfx, q, {{cx, y + 111}, {k, k}}, HAlign::center, VAlign::middle, {c_black});
    font_draw(f0, gfx, typed, {{cx, y + 192}, {0.9f, 0.9f}}, HAlign::center, VAlign::middle,
              {c_black});
    const SpriteDef& pic = db::sprite(gm, "spr_gate_key");
    for (int n = 0; n <= k_done; ++n) {
        const auto [kx, ky] = key_centre(n);
        const int fr = n == k_erase ? 1 : n == k_done ? 2 : 0;
        draw_sprite_mode(gm, pic, fr, {{kx, ky}}, {});
        if (fr == 0)
            font_draw(f0, gfx, std::to_string(n), {{kx, ky - 4}, {0.65f, 0.65f}}, HAlign::center,
                      VAlign::middle, {c_ink});
    }
}

}  // namespace db
