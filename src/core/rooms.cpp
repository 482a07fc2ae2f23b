/*
 * Translates screen numbers to names and back through one table, whose entries must keep the order
 * of the Room values.
 */
#include "core/rooms.h"

namespace db {

namespace {
constexpr const char* kNames[] = {"",         "room_main", "room_list",    "room_rec",
                                  "room_call", "room_lang", "room_loading", "room_pk",
                                  "room_incoming", "room_sms"};
}

const char* room_name(Room r) {
    int i = static_cast<int>(r);
    return i >= 0 && i <= kRooms ? kNames[i] : "";
}

// Entry 0 is skipped because it is the empty name; an unknown name gives none.
Room room_by_name(const std::string& name) {
    for (int i = 1; i <= kRooms; ++i)
        if (name == kNames[i]) return static_cast<Room>(i);
    return Room::none;
}

}  // namespace db
