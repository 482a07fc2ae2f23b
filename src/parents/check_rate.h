// The rating counter in "rate.dat": every third exit asks for a rating, until told never.
#pragma once

namespace db {
class Game;
// 1 when it has opened the rating dialog, else 0.
int check_rate(Game& g);
// The dialog never comes again.
void disable_rate(Game& g);
}  // namespace db
