// The screen table with the layouts; the entry points hand it to Game.
#pragma once

#include <string>

#include "core/rooms.h"

namespace db {
const RoomTable& all_rooms();
// By the table: "" for a number that names no screen, Room::none for an unknown name.
const char* room_name(Room r);
Room room_by_name(const std::string& name);
}  // namespace db
