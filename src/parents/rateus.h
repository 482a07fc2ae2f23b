// The rating dialog: the rating window, the comment window and their buttons, one family
// of kinds made from one table (rateus.cpp). The windows stop the rest of the app; every
// way out of the dialog ends it, but one to four stars, which leads to the comment window.
#pragma once

#include <vector>

#include "core/element.h"
#include "core/ref.h"

namespace db {

struct RateusWindowRow;
struct RateusButtonRow;

// A window: its picture over the dimmed screen, and its controls, made with it.
class rateus_window : public Element {
public:
    std::vector<Ref<>> controls;  // its controls, in the table's order
    void on_create() override;
    void on_destroy() override;
    void on_screen_leave() override;
    void draw() const override;
    bool holds_screen() const override { return true; }
    DB_FIELDS(controls)

protected:
    virtual const RateusWindowRow& row() const = 0;
};

// A button: what a press does is its row of the table.
class rateus_button : public Element {
public:
    enum { a_open = 0 };  // action: the link is opened (the gate's right answer fires it)
    void on_create() override;
    void on_press() override;
    void action(int n) override;

protected:
    virtual const RateusButtonRow& row() const = 0;

private:
    void act();
};

// A kind of the family: its name, and its row of the table.
#define DB_RATEUS_KIND(name, base, Row) \
    class name final : public base {    \
    public:                             \
        DB_KIND(name)                   \
    protected:                          \
        const Row& row() const override; \
    };

DB_RATEUS_KIND(rateusWindow, rateus_window, RateusWindowRow)
DB_RATEUS_KIND(rateusCommentWindow, rateus_window, RateusWindowRow)
DB_RATEUS_KIND(rateusFiveStarsButton, rateus_button, RateusButtonRow)  // the store page
DB_RATEUS_KIND(rateusOneToFourButton, rateus_button, RateusButtonRow)  // the comment window
DB_RATEUS_KIND(rateusCommentSendLetter, rateus_button, RateusButtonRow)  // a letter to support
DB_RATEUS_KIND(rateusCommentNotNow, rateus_button, RateusButtonRow)  // no letter, no more asking

// Closes the dialog, and so the app, leaving the counter; the back key presses it.
class rateusCross final : public rateus_button {
public:
    DB_KIND(rateusCross)
    void on_back() override;

protected:
    const RateusButtonRow& row() const override;
};

}  // namespace db
