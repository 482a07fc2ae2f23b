#pragma once

namespace db {
class Game;
// The main screen's set-up step: runs on every entry of room_main.
void main_setup(Game& g);
}  // namespace db
