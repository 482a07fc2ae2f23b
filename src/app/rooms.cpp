#include "app/rooms.h"

#include "core/main_setup.h"

namespace db {

// Each layout lives beside the kinds it places.
void place_room_main(Game&);
void place_room_list(Game&);
void place_room_rec(Game&);
void place_room_call(Game&);
void place_room_lang(Game&);
void place_room_loading(Game&);
void place_room_pk(Game&);
void place_room_incoming(Game&);
void place_room_sms(Game&);
void place_room_sleep(Game&);
void place_room_voice(Game&);
void setup_room_rec(Game&);

namespace {
// Gives the bare false passed for bars in the table below a readable name.
constexpr bool no_bars = false;
}

// The screen table: every screen's name, layout, set-up step and flags, in screen order.
// The banner, the status bar and the background read the flags.
const RoomTable& all_rooms() {
    static const RoomTable table = [] {
        RoomTable t{};
        auto set = [&](Room r, const char* name, void (*place)(Game&), void (*setup)(Game&),
                       bool bars = true, int bg_frame = 0, float controls_top = 90) {
            t[static_cast<int>(r)] =
                RoomDef{r, name, 576, 1024, place, setup, bars, bg_frame, controls_top};
        };
        // The flag grid's top row stands from y 24 (its anchor 64, less half a flag), on
        // the loading screen too when its list fails: no banner fits above it on a phone.
        constexpr float kFlagsTop = 24;
        set(Room::room_main, "room_main", place_room_main, main_setup);
        set(Room::room_list, "room_list", place_room_list, nullptr);
        set(Room::room_rec, "room_rec", place_room_rec, setup_room_rec);
        set(Room::room_call, "room_call", place_room_call, nullptr, no_bars, 1);
        set(Room::room_lang, "room_lang", place_room_lang, nullptr, true, 0, kFlagsTop);
        set(Room::room_loading, "room_loading", place_room_loading, nullptr, true, 0, kFlagsTop);
        set(Room::room_pk, "room_pk", place_room_pk, nullptr);
        set(Room::room_incoming, "room_incoming", place_room_incoming, nullptr, no_bars, 1);
        set(Room::room_sms, "room_sms", place_room_sms, nullptr, no_bars);
        set(Room::room_sleep, "room_sleep", place_room_sleep, nullptr, no_bars, 3);
        set(Room::room_voice, "room_voice", place_room_voice, nullptr);
        return t;
    }();
    return table;
}

const char* room_name(Room r) {
    int i = static_cast<int>(r);
    // The range is tested before indexing, so a number outside 1 to kRooms never reaches the
    // table.
    return i >= 1 && i <= kRooms ? all_rooms()[i].name : "";
}

Room room_by_name(const std::string& name) {
    // Whole names are compared, case included.
    for (int i = 1; i <= kRooms; ++i)
        if (name == all_rooms()[i].name) return static_cast<Room>(i);
    return Room::none;
}

}  // namespace db
