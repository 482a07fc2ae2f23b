// Which app is asking and from which device.
#pragma once

#include <string>

namespace db {
class Game;
std::string TZ_get_pack(Game& g);
std::string gen_id(Game& g);
std::string TZ_find_id(Game& g);
}  // namespace db
