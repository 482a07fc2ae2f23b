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
void setup_room_rec(Game&);

const RoomTable& all_rooms() {
    static const RoomTable table = [] {
        RoomTable t{};
        auto set = [&](Room r, void (*place)(Game&), void (*setup)(Game&)) {
            t[static_cast<int>(r)] = RoomDef{r, room_name(r), 576, 1024, place, setup};
        };
        set(Room::room_main, place_room_main, main_setup);
        set(Room::room_list, place_room_list, nullptr);
        set(Room::room_rec, place_room_rec, setup_room_rec);
        set(Room::room_call, place_room_call, nullptr);
        set(Room::room_lang, place_room_lang, nullptr);
        set(Room::room_loading, place_room_loading, nullptr);
        set(Room::room_pk, place_room_pk, nullptr);
        set(Room::room_incoming, place_room_incoming, nullptr);
        set(Room::room_sms, place_room_sms, nullptr);
        return t;
    }();
    return table;
}

}  // namespace db
