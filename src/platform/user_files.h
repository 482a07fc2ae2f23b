// Files the user and the app hand each other on a desktop: a file saved for the user lands
// in their downloads folder under a name of its own; a file dropped on the window is read
// whole, up to UserFile::kMaxUserFile.
#pragma once

#include <string>

#include "platform/platform.h"

namespace db {

// Linux: XDG_DOWNLOAD_DIR (the environment, then ~/.config/user-dirs.dirs), else
// ~/Downloads when it is there, else the home folder. Windows: the user's Downloads. "" when
// there is none.
std::string downloads_folder();

// Writes the bytes into folder as `name`, or as "<stem>-2<ext>", "<stem>-3<ext>", ... when
// that is taken, through a temporary and a rename, so no half-written file is ever seen.
// Gives the path written, or "" on failure.
std::string save_in_folder(const std::string& folder, const std::string& name, const std::string& bytes);

// A file at a path the system gave (a drop), named by its last part.
UserFile read_user_file(const std::string& path);

}  // namespace db
