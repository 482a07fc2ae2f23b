// The rating counter in "rate.dat": every third exit asks for a rating, until told never.
#pragma once

namespace db {
class Element;
class Game;
// 1 when it has opened the rating dialog, else 0.
int check_rate(Game& g);
// The dialog never comes again.
void disable_rate(Game& g);
// Frame of the dialog's pictures by the device's language: windows 0 for Russian and 1
// otherwise, buttons the other way round.
int rateus_frame(Game& g, bool window);
// Whether the dialog's controls take presses now: not while the parental gate stands over
// them (in the kids-store variant it guards the dialog's links).
bool rateus_pressable(Game& g);
// Opens a link of the dialog: at once, or in the kids-store variant once the gate is
// passed (the gate then fires the control's action 0). True when it was done at once.
bool rateus_link_now(Game& g, Element& control);
}  // namespace db
