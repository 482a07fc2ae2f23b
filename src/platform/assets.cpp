#include "platform/assets.h"

#include <SDL.h>

namespace db {

namespace {

// On a phone asset names are the package's own; elsewhere always a folder's.
#if defined(__ANDROID__) || defined(__IPHONEOS__)
constexpr bool kInPackage = true;
#else
constexpr bool kInPackage = false;
#endif

bool has_manifest(const std::string& dir) {
    SDL_RWops* rw = SDL_RWFromFile((dir + kSpriteManifest).c_str(), "rb");
    if (!rw) return false;
    SDL_RWclose(rw);
    return true;
}

}  // namespace

std::string Assets::locate(std::vector<std::string>* looked) {
    if (kInPackage) {
        // SDL reads relative names from the APK (the bundle on iOS).
        if (looked) looked->push_back("the app package");
        return "";
    }
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    if (base.empty()) return "";  // no way to tell where the program is
    for (const char* sub : {"assets/", "../share/dialbee/assets/"}) {
        std::string dir = base + sub;
        if (looked) looked->push_back(dir);
        if (has_manifest(dir)) return dir;
    }
    return "";
}

Assets::Assets(std::string root) {
    if (root.empty()) {
        root = locate();
        // Only a folder that holds the manifest is read from, never the current one by chance.
        found_ = (kInPackage || !root.empty()) && has_manifest(root);
    } else {
        found_ = true;  // the caller's own folder
    }
    if (!root.empty() && root.back() != '/' && root.back() != '\\') root += '/';
    root_ = std::move(root);
}

bool Assets::plain_name(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos) return false;
    for (char c : name)
        if (c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

std::optional<std::string> Assets::read(const std::string& name) const {
    if (!found_ || !plain_name(name)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromFile((root_ + name).c_str(), "rb");
    if (!rw) return std::nullopt;
    std::string out;
    Sint64 size = SDL_RWsize(rw);
    if (size > 0) out.reserve(static_cast<size_t>(size));
    char buf[16384];
    for (size_t n; (n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0;) out.append(buf, n);
    SDL_RWclose(rw);
    return out;
}

}  // namespace db
