// The files that ship with the app: the pictures and their manifest, the sounds and theirs,
// the font. Every one is read by a name relative to the asset folder ("sprites.json",
// "sounds/snd_beep.wav") through read(); where that folder is, only this file knows: beside
// the executable, in an installed tree, inside an APK or a browser's preloaded data. Both
// backends read them; nothing of SDL shows here, though SDL reads them inside (an APK's
// files are SDL's to open).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace db {

inline constexpr const char* kSpriteManifest = "sprites.json";
inline constexpr const char* kSoundManifest = "sounds/sounds.json";
inline constexpr const char* kFontAsset = "fonts/DejaVuSans-Bold.ttf";

class Assets {
public:
    // root: the asset folder, with or without a closing "/"; "" finds it (locate()).
    explicit Assets(std::string root = "");

    // The folder beside the executable ("assets/", which is also where the build tree keeps
    // them) or an installed tree's ("../share/dialbee/assets/"); on a phone the package's
    // own. "" when none holds the picture manifest; `looked` then lists where it looked.
    static std::string locate(std::vector<std::string>* looked = nullptr);

    // Where the assets are read from ("" on a phone, where names are the package's own).
    const std::string& root() const { return root_; }
    // False when no folder was given and none was found: then nothing opens.
    bool found() const { return found_; }
    // Names that would not stay inside the asset folder are refused.
    static bool plain_name(const std::string& name);

    // The one way in: the whole asset, or nullopt.
    std::optional<std::string> read(const std::string& name) const;

private:
    std::string root_;
    bool found_ = false;
};

}  // namespace db
