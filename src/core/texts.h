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
// A voice language's name in Russian ("французский"), as a message names it; for_grownups
// puts it into English with the rest. The code itself for a language it does not know.
std::string language_name_ru(const std::string& code);

}  // namespace db
