// Screens as the engine sees them: rows of a table the app hands to Game, indexed by the
// screen's number. Which screens there are, their numbers and their table are the app's
// (app/rooms.h).
#pragma once

#include <span>

namespace db {

class Game;

// A screen by its number; 0 is none. The app names its screens (app/rooms.h).
enum class Room : int;

struct RoomDef {
    Room id{};
    const char* name = "";
    float w = 576, h = 1024;
    void (*place)(Game&) = nullptr;   // makes the screen's elements in order
    void (*setup)(Game&) = nullptr;   // the screen's own set-up step, after app start
    bool bars = true;                 // shows the banner and the status bar
    int bg_frame = 0;                 // the background picture's frame
    // The screen's controls lie below this line (layout units): the banner stands above
    // it, or beside the layout, or not at all.
    float controls_top = 90;
};

// Row n is screen n; row 0 stands for none, and the app starts on row 1.
using RoomRows = std::span<const RoomDef>;

}  // namespace db
