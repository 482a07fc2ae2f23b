// The nine screens and their numbers in the screen order. The screen table itself (names,
// layouts, flags) is app/rooms.cpp; a new screen is a number here and a row there.
#pragma once

#include <array>
#include <string>

namespace db {

class Game;

enum class Room {
    none = 0,
    room_main = 1,
    room_list = 2,
    room_rec = 3,
    room_call = 4,
    room_lang = 5,
    room_loading = 6,
    room_pk = 7,
    room_incoming = 8,
    room_sms = 9,
};

inline constexpr int kRooms = 9;

struct RoomDef {
    Room id = Room::none;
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

using RoomTable = std::array<RoomDef, kRooms + 1>;  // indexed by screen number

}  // namespace db
