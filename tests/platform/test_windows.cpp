// Windows' own services of the SDL backend: the message window, the data folder.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <SDL.h>

#include "platform/sdl/sdl_system.h"
#include "platform/win/win_shell.h"
#include "platform/win/win_text.h"

namespace {

// Handles what is waiting in the calling thread's message queue and returns once it is empty,
// without blocking. Windows delivers posted messages to the thread that made the window, so the
// tests pump after each step before they look at the result.
void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace

TEST(WinMessage, ShowsAtOnceTakesTheNextTextAndClosesWithItsButton) {
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(db::win_show_message("No connection.\nTry again later.", nullptr));
    // Returns without waiting for anyone to close it.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    pump();
    HWND w = static_cast<HWND>(db::win_message_window());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(db::win_message_text(), "No connection.\nTry again later.");

    // One window at a time: the next message takes its place.
    ASSERT_TRUE(db::win_show_message("Пакет не загружен", nullptr));
    pump();
    // An unchanged handle shows that the open window got the new text, not that a second window
    // was made.
    EXPECT_EQ(db::win_message_window(), w);
    EXPECT_EQ(db::win_message_text(), "Пакет не загружен");

    HWND ok = GetDlgItem(w, IDOK);
    ASSERT_NE(ok, nullptr);
    // BM_CLICK makes the button notify its parent as a mouse click would; the pump after it
    // handles whatever that posted.
    SendMessageW(ok, BM_CLICK, 0, 0);
    pump();
    EXPECT_EQ(db::win_message_window(), nullptr);
    EXPECT_FALSE(IsWindow(w));
}

// The app's message dialog also opens the native window when SDL has a Windows window.
TEST(WinMessage, TheAppsDialogUsesTheNativeWindow) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied before the change below, which may invalidate the pointer from getenv. An unset
    // variable is saved as "", and _putenv_s with an empty value removes it again at the end.
    const std::string saved = driver ? driver : "";
    _putenv_s("SDL_VIDEODRIVER", "windows");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* win = SDL_CreateWindow("Dialbee", 0, 0, 200, 300, SDL_WINDOW_HIDDEN);
    ASSERT_NE(win, nullptr) << SDL_GetError();
    {
        // The inner block ends sys before the SDL window it was given is destroyed.
        db::SdlSystem sys;
        sys.set_window(win);
        EXPECT_TRUE(sys.message_dialog("Во время загрузки произошла ошибка.#404"));
        pump();
        ASSERT_NE(db::win_message_window(), nullptr);
        // The '#' in the dialog text comes out as a line break.
        EXPECT_EQ(db::win_message_text(), "Во время загрузки произошла ошибка.\n404");
        DestroyWindow(static_cast<HWND>(db::win_message_window()));
        pump();
    }
    SDL_DestroyWindow(win);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _putenv_s("SDL_VIDEODRIVER", saved.c_str());
}

TEST(WinShell, DataFolderIsTheUsersLocalApplicationData) {
    const std::string dir = db::win_app_data_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_TRUE(std::filesystem::is_directory(db::widen(dir)));
    const std::string suffix = "\\nestlark\\dialbee";
    // Checked first, as the subtraction below would wrap around for a shorter path.
    ASSERT_GE(dir.size(), suffix.size());
    EXPECT_EQ(dir.substr(dir.size() - suffix.size()), suffix);
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    // rfind from position 0 can match only at the start, so 0 means that dir begins with local.
    EXPECT_EQ(dir.rfind(local, 0), 0u) << dir << " not in " << local;
}

TEST(WinText, Utf8RoundTrips) {
    for (const std::string s : {"", "plain", "Для родителей", "日本語", "a\nb"})
        EXPECT_EQ(db::narrow(db::widen(s)), s);
    // A round trip would also pass if both directions made the same mistake, so one conversion is
    // checked against a known UTF-16 value.
    EXPECT_EQ(db::widen("é"), std::wstring(L"\u00e9"));
}
#endif
