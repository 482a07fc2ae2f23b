/*
 * Maps a language code to the picture, frame or text that stands for it. The listed codes share
 * one table of frames, while the family's voice is tested for separately because it has sprites of
 * its own.
 */
#include "langpacks/get_lng_numb.h"

#include <iterator>

#include "core/texts.h"
#include "core/util.h"
#include "langpacks/family_pack.h"

namespace db {

namespace {
// The table's frame of a code, -1 when it is not listed ("EN" is the built-in English).
int table_frame(const std::string& code) {
    // The position is the frame number in both spr_flags and spr_lang_name, so "de" gives 4; a
    // code put in the middle would shift the frames after it.
    static const char* const codes[] = {"en", "es", "ru", "fr", "de", "pt", "ar", "ch", "du",
                                        "he", "in", "it", "kr", "pl", "th", "tk", "vi"};
    for (int i = 0; i < static_cast<int>(std::size(codes)); ++i)
        if (code == codes[i]) return i;
    return code == "EN" ? 0 : -1;
}
}  // namespace

int get_lng_numb(const std::string& code) {
    // An unlisted code ends up with the frame of "en"; has_lang_name tells the two apart.
    const int f = table_frame(code);
    return f < 0 ? 0 : f;
}

bool has_lang_name(const std::string& code) { return table_frame(code) >= 0 || is_family(code); }

const char* lang_sprite(const std::string& code) { return is_family(code) ? "spr_our_voice" : "spr_flags"; }

// Belongs with lang_sprite for the same code: the family's 0 is a frame of spr_our_voice.
int lang_frame(const std::string& code) { return is_family(code) ? 0 : get_lng_numb(code); }

void draw_lang_picture(Game& g, const std::string& code, float x, float y, float k) {
    g.p.gfx->draw_sprite(sprite(g, lang_sprite(code)), lang_frame(code), {{x, y}, {k, k}}, {});
}

void draw_lang_name(Game& g, const std::string& code, float x, float y, float k) {
    const int f = table_frame(code);
    if (is_family(code))
        g.p.gfx->draw_sprite(sprite(g, "spr_our_name"), device_ru(g) ? 1 : 0, {{x, y}, {k, k}}, {});
    else if (f >= 0)
        g.p.gfx->draw_sprite(sprite(g, "spr_lang_name"), f, {{x, y}, {k, k}}, {});
    else
        g.p.gfx->draw_text(code, {{x, y}, {0.5f * k, 0.5f * k}}, HAlign::center, VAlign::middle,
                           {});
}

}  // namespace db
