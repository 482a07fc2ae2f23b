/*
 * Finds the user's downloads folder, saves bytes into a folder under a name not yet taken, and
 * reads a file the user picked. Saving writes a ".part" file beside the target and renames it once
 * complete, so a partly written file does not appear under the final name. Failures come back as
 * empty strings or an empty result.
 */
#include "platform/user_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/file_path.h"
#include "platform/storage.h"
#if defined(_WIN32)
#include "platform/win/win_shell.h"
#endif

namespace fs = std::filesystem;

namespace db {

namespace {
#if !defined(_WIN32)
// XDG_DOWNLOAD_DIR="$HOME/Downloads" in the user's folder settings.
std::string user_dirs_download(const std::string& home) {
    auto text = read_regular_file(home + "/.config/user-dirs.dirs", 64 * 1024);
    if (!text) return "";
    size_t at = text->find("XDG_DOWNLOAD_DIR=\"");
    if (at == std::string::npos) return "";
    // 18 is the length of the searched text, its opening quote included.
    at += 18;
    const size_t end = text->find('"', at);
    if (end == std::string::npos) return "";
    std::string v = text->substr(at, end - at);
    // With home "/home/u", "$HOME/Downloads" becomes "/home/u/Downloads". A value that is still
    // not absolute is refused.
    if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
    return v.empty() || v[0] != '/' ? "" : v;
}
#endif
}  // namespace

std::string downloads_folder() {
    std::error_code ec;
#if defined(_WIN32)
    std::string d = win_downloads_dir();
    return !d.empty() && fs::is_directory(fs_path(d), ec) ? d : "";
#else
    const char* home_env = std::getenv("HOME");
    const std::string home = home_env ? home_env : "";
    const char* env = std::getenv("XDG_DOWNLOAD_DIR");
    // Tried in order of preference: the environment variable, the settings file, the usual folder,
    // then home itself. The first that is an existing directory wins.
    for (const std::string& d : {std::string(env ? env : ""), user_dirs_download(home),
                                 home.empty() ? std::string() : home + "/Downloads", home})
        if (!d.empty() && fs::is_directory(fs_path(d), ec)) return d;
    return "";
#endif
}

std::string save_in_folder(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (folder.empty() || name.empty()) return "";
    std::error_code ec;
    const fs::path dir = fs_path(folder);
    const fs::path base = fs_path(name);
    const std::string stem = utf8_path(base.stem()), ext = utf8_path(base.extension());
    for (int n = 1; n < 1000; ++n) {
        // "a.txt" is tried first, then "a-2.txt" and so on up to "a-999.txt".
        const fs::path to = dir / fs_path(n == 1 ? name : stem + "-" + std::to_string(n) + ext);
        if (fs::exists(to, ec)) continue;
        fs::path tmp = to;
        tmp += ".part";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out.close();
            // Checked after close(), so a failure while flushing the last bytes counts as well.
            if (!out) {
                fs::remove(tmp, ec);
                return "";
            }
        }
        fs::rename(tmp, to, ec);
        if (ec) {
            fs::remove(tmp, ec);
            return "";
        }
        return utf8_path(to);
    }
    return "";
}

UserFile read_user_file(const std::string& path) {
    UserFile f;
    f.name = utf8_path(fs_path(path).filename());
    // Asking for one byte over the limit tells a file that is too big from one exactly at it. An
    // unreadable file leaves the name set, the bytes empty and too_big untouched.
    auto bytes = read_regular_file(path, UserFile::kMaxUserFile + 1);
    if (bytes && bytes->size() > UserFile::kMaxUserFile) {
        f.too_big = true;
    } else if (bytes) {
        f.bytes = std::move(*bytes);
    }
    return f;
}

}  // namespace db
