// The table of the nine screens with their layouts; the entry points hand it to Game.
#pragma once

#include "core/rooms.h"

namespace db {
const RoomTable& all_rooms();
}  // namespace db
