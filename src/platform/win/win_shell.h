// The Windows shell's services for the SDL backend: the app's data folder, links, and a
// message shown in a native window of its own.
#pragma once

#include <string>

namespace db {

// "<the user's local application data>\nestlark\dialbee", made when missing; "" when
// Windows names no such folder.
std::string win_app_data_dir();

// The user's Downloads folder; "" when Windows names none.
std::string win_downloads_dir();

// Hands an (already allowed) link to the program the user has chosen for it; false when
// none took it.
bool win_open_url(const std::string& url);

// Shows text ("\n" breaks lines) in a small native window with an OK button over owner
// (an HWND, or null), and returns at once: the app runs on while it is open. A new message
// takes the place of the one shown. False when no window could be made.
bool win_show_message(const std::string& text, void* owner);

// The message window open now, or null; its text.
void* win_message_window();
std::string win_message_text();

}  // namespace db
