// The banner ad: made once, shown by moving it into place, hidden at (-1, -1).
#pragma once

namespace db {
class Game;
void init_banner(Game& g);
void show_banner(Game& g, int position);
// Gives whether it showed the banner (false: hidden).
bool kid_ad(Game& g, int flag);
// The outgoing call, the incoming call and the message show no banner and no status bar
// (their rows of the screen table say so).
bool banner_free(Game& g);
}  // namespace db
