// The flag frame of a language code in spr_flags.
#pragma once

#include <string>

namespace db {
// Frame of the code's flag; a code not in the table gives 0.
int get_lng_numb(const std::string& code);

class Game;
// Whether the table has a picture of the language's own name for the code.
bool has_lang_name(const std::string& code);
// The language's own name ("Deutsch", "Español"), a picture of spr_lang_name centred on
// (x, y) at scale k; a code not in the table writes the code itself, in white. The family's
// voice is named in the device's language ("Our voice", "Наш голос").
void draw_lang_name(Game& g, const std::string& code, float x, float y, float k);
// The language's flag, or the family's own picture, centred on (x, y) at scale k.
void draw_lang_picture(Game& g, const std::string& code, float x, float y, float k);
// The picture and frame that stand for a language (spr_flags, or spr_our_voice).
const char* lang_sprite(const std::string& code);
int lang_frame(const std::string& code);
}  // namespace db
