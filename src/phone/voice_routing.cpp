#include "phone/voice_routing.h"

#include "core/game.h"
#include "core/util.h"
#include "langpacks/audio_files.h"
#include "langpacks/family_pack.h"
#include "langpacks/obj_btn_get_list.h"

namespace db {

bool is_voice_clip(const std::string& name) { return name.size() >= 3 && name[2] == '_'; }

void audio_play_soun(Game& g, const std::string& name, int prio, bool loop) {
    if (is_voice_clip(name)) {
        play_color_sound(g, name.substr(3));
        return;
    }
    g.p.audio->play(name, prio, loop);
}

std::string color_sound_path(Game& g, const std::string& key) {
    const std::string& code = g.app.current_mod;
    if (is_local_lng(code)) return "";
    std::string wav = code + "/" + key + ".wav";
    return file_exists(g, wav) ? wav : code + "/" + key + ".ogg";
}

void play_color_sound(Game& g, const std::string& key) {
    std::string path = color_sound_path(g, key);
    // A family's clip that storage damaged plays nothing rather than noise: it counts as
    // missing, and the parents' corner asks for it again.
    if (is_family(g.app.current_mod)) {
        auto bytes = g.p.storage->read_all(path, 1u << 21);
        if (!bytes || !voice_clip_ok(*bytes)) return;
    }
    // The built-in clips are named "en_<key>": "EN" counts as built in too, and must not
    // leave the keys silent for want of an "EN_<key>" sound.
    if (path.empty())
        snd(g, "en_" + key);
    else
        play_file(g, path);
}

}  // namespace db
