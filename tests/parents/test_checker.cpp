// The parental gate: the question, the squares, and what an answer does.
#include <set>

#include "parents/obj_checker.h"
#include "parents/obj_pk.h"
#include "parents_support.h"

using namespace db;
using dbt::App;

namespace {

// The default variant's gate of one sum (the kids-store variant's: test_kids_store.cpp).
struct Gate : ::testing::Test {
    App a{dbt::default_variant()};
    obj_pk* pk = nullptr;
    void SetUp() override {
        a.boot().frames(5);  // the drawer stands out at start
        pk = a.first<obj_pk>();
    }
    // Opens the drawer by its tab if it is not out, then presses the parents' button.
    obj_checker* open() {
        if (a.first<obj_panel>()->x < 163) a.tap(35, 600).frames(12);
        a.tap(pk->x, pk->y);
        return a.first<obj_checker>();
    }
};

// Ignores whatever it is asked to draw, but measures every text as very wide.
class WideText : public SimGraphics {
public:
    float text_width(const std::string&) override { return 400; }
};

}  // namespace

// Every pair of addends: four distinct answers, one of them the sum, the others from the
// pool; the pool is 0..2c, widened to 0..4 for the sums 0 and 1 that could not fill it.
TEST_F(Gate, EveryPairOffersFourDistinctAnswers) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    std::set<int> right_at;
    for (int x = 0; x <= 20; ++x)
        for (int y = 0; y <= 20; ++y) {
            g->make_question(x, y);
            const int c = x + y;
            ASSERT_EQ(g->c, c);
            ASSERT_EQ(g->d.size(), 4u);
            EXPECT_EQ(std::set<int>(g->d.begin(), g->d.end()).size(), 4u) << x << "+" << y;
            int rights = 0;
            for (int i = 0; i < 4; ++i) {
                if (g->d[i] == c) {
                    ++rights;
                    right_at.insert(i);
                    continue;
                }
                EXPECT_GE(g->d[i], 0);
                EXPECT_LE(g->d[i], c >= 2 ? 2 * c : 4) << x << "+" << y;
            }
            EXPECT_EQ(rights, 1);
        }
    EXPECT_EQ(right_at.size(), 4u);  // shuffled: the sum turns up in every square
}

TEST_F(Gate, QuestionPanelAndSquaresArePlaced) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_GE(g->a, 0);
    EXPECT_LE(g->a, 20);
    EXPECT_GE(g->b, 0);
    EXPECT_LE(g->b, 20);
    EXPECT_EQ(g->x, (576 - 300) / 2);
    EXPECT_EQ(g->y, (1024 - 200) / 2);
    ASSERT_EQ(g->but.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->but[i][0], g->x + 47 + 69 * i - 30);
        EXPECT_EQ(g->but[i][1], g->y + 110);
    }
    g->make_question(3, 11);
    EXPECT_EQ(g->question(), "3+11= ?");
}

// Edge lines are outside a square; a press between squares or beside them changes nothing.
TEST_F(Gate, OnlyStrictlyInsideASquareCounts) {
    struct Case {
        const char* what;
        float dx, dy;  // from square 1's top-left corner
        bool answers;
    } cases[] = {{"left edge", 0, 30, false},  {"top edge", 30, 0, false},
                 {"right edge", 59, 30, false}, {"bottom edge", 30, 59, false},
                 {"gap", 64, 30, false},        {"just inside", 0.5f, 58.5f, true},
                 {"centre", 29.5f, 29.5f, true}};
    for (auto c : cases) {
        auto* g = open();
        ASSERT_NE(g, nullptr) << c.what;
        a.tap(g->but[1][0] + c.dx, g->but[1][1] + c.dy);
        EXPECT_EQ(a.first<obj_checker>() == nullptr, c.answers) << c.what;
        if (auto* left = a.first<obj_checker>()) a.g().destroy(left), a.frames(1);
        for (auto* e : a.g().snapshot())
            if (auto* m = dynamic_cast<obj_multitouchable*>(e)) m->mt_enabled = 1;
    }
}

TEST_F(Gate, WhileOpenOnlyTheGateGetsTouches) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    int off = 0;
    for (auto* e : a.g().snapshot())
        if (auto* m = dynamic_cast<obj_multitouchable*>(e); m && m != g) {
            EXPECT_EQ(m->mt_enabled, 0) << m->kind();
            ++off;
        }
    EXPECT_GE(off, 3);  // the drawer, both buttons, and whatever else is touchable
    a.tap(pk->x, pk->y);  // the parents' button again: nothing new
    EXPECT_EQ(a.g().count<obj_checker>(), 1);
}

TEST_F(Gate, RightAnswerEntersTheParentsCornerOnce) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    auto [x, y] = dbt::square_centre(*g, dbt::right_square(*g));
    size_t m = a.mark();
    a.down(0, x, y).frames(1);
    EXPECT_EQ(dbt::names(a.events_since(m, "analytics")),
              (std::vector<std::string>{"Passed parents check", "Entered_PC"}));
    a.up(0).frames(1);
    EXPECT_EQ(a.room(), Room::room_pk);
    EXPECT_EQ(dbt::names(a.events_since(m, "screen")), std::vector<std::string>{"room_pk"});
}

TEST_F(Gate, WrongAnswerClosesSilentlyAndANewGateAsksAnew) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    const int wrong = (dbt::right_square(*g) + 1) % 4;
    auto [x, y] = dbt::square_centre(*g, wrong);
    size_t m = a.mark();
    a.tap(x, y);
    EXPECT_FALSE(a.g().exists<obj_checker>());
    EXPECT_TRUE(a.events_since(m, "analytics").empty());
    EXPECT_EQ(a.room(), Room::room_main);
    for (auto* e : a.g().snapshot())
        if (auto* t = dynamic_cast<obj_multitouchable*>(e)) {
            EXPECT_EQ(t->mt_enabled, 1) << t->kind();
        }
    a.frames(30);
    auto* again = open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ist, pk->serial);
}

TEST_F(Gate, DrawsDimmingQuestionAndAnswers) {
    auto* g = open();
    ASSERT_NE(g, nullptr);
    a.frames(1);
    auto& calls = a.w->gfx->calls;
    auto text = [&](const std::string& t) -> const SimGraphics::Call* {
        for (auto& c : calls)
            if (c.op == "text" && c.name == t) return &c;
        return nullptr;
    };
    const SimGraphics::Call* dim = nullptr;
    for (auto& c : calls)
        if (c.op == "rect" && c.alpha == 0.6f) dim = &c;
    ASSERT_NE(dim, nullptr);
    auto* q = text(g->question());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->x, g->x + 150);
    EXPECT_EQ(q->y, g->y + 55);
    EXPECT_EQ(q->color, c_black);
    const float w = a.w->gfx->text_width(g->question());
    EXPECT_EQ(q->xs, w > 240 ? 240 / w : 1.0f);
    for (int i = 0; i < 4; ++i) {
        auto* t = text(std::to_string(g->d[i]));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, g->x + 47 + 69 * i);
        EXPECT_EQ(t->y, g->y + 140);
        EXPECT_EQ(t->xs, 0.5f);
    }
    // A question wider than 80 % of the panel is shrunk to exactly 80 %.
    WideText wide;
    a.w->platform.gfx = &wide;
    a.frames(1);
    a.w->platform.gfx = a.w->gfx;
    bool found = false;
    for (auto& c : wide.calls)
        if (c.op == "text" && c.name == g->question()) {
            found = true;
            EXPECT_FLOAT_EQ(c.xs * 400, 240);
        }
    EXPECT_TRUE(found);
}
