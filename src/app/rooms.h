// The app's screens, their numbers in the screen order, and the screen table with the
// layouts, which the entry points hand to Game. A new screen is a number here and a row in
// rooms.cpp.
#pragma once

#include <array>
#include <string>

#include "core/screens.h"

namespace db {

enum class Room : int {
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
    room_sleep = 10,
    room_voice = 11,
};

inline constexpr int kRooms = 11;

using RoomTable = std::array<RoomDef, kRooms + 1>;  // indexed by screen number

const RoomTable& all_rooms();
// By the table: "" for a number that names no screen, Room::none for an unknown name.
const char* room_name(Room r);
Room room_by_name(const std::string& name);
}  // namespace db
