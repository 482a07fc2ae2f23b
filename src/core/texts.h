// Texts for grown-ups follow the device's language (not the voice language): the Russian
// texts on a device set to Russian, English on every other.
#pragma once

#include <string>

namespace db {

class Game;

// The device's language as the operating system reports it is Russian.
bool device_ru(Game& g);
// One of two texts by the device's language.
const char* device_text(Game& g, const char* ru, const char* en);
// A message written in Russian (as the log keeps it), in the device's language: unchanged
// on a Russian device, its known phrases put into English on every other.
std::string for_grownups(Game& g, const std::string& ru_text);

}  // namespace db
