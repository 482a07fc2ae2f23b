/*
 * Writes the app-wide fields as one flat JSON object, fonts by their names, and supplies the
 * constant phone numbers.
 */
#include "core/app_state.h"

#include <nlohmann/json.hpp>

namespace db {

// Built at the first call and shared by reference afterwards. Reordering the list changes which
// character each index stands for.
const std::vector<int>& phone_book() {
    static const std::vector<int> book = {123, 777, 345, 435, 812, 224, 753, 901, 456,
                                          147, 963, 112, 555, 159, 332, 951, 591, 911};
    return book;
}

json AppState::to_json() const {
    return json{{"current_mod", current_mod}, {"snd_mode", snd_mode}, {"phones", phones},
                {"call_id", call_id},         {"numb", numb},         {"cnt", cnt},
                {"animal", animal},           {"font", font.name()},  {"font2", font2.name()},
                {"scale", scale},             {"langx", langx},       {"langy", langy},
                {"srv", srv},                 {"ad", ad},             {"no14", no14}};
}

}  // namespace db
