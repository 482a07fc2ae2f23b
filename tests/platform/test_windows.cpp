// Windows' own services of the SDL backend: the message window, the data folder.
#if defined(_WIN32)
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <SDL.h>

#include "platform/sdl/sdl_system.h"
#include "platform/win/win_shell.h"
#include "platform/win/win_text.h"

namespace {

// Empties the calling thread's message queue and returns. PeekMessageW gives zero once nothing is
// queued, where GetMessageW would block, and the null window takes in messages for every window of
// this thread.
void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

}  // namespace

TEST(WinMessage, ShowsAtOnceTakesTheNextTextAndClosesWithItsButton) {
    // Taken before the call, so a modal box, which holds its caller until somebody presses a
    // button, would run past the limit below.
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
    EXPECT_EQ(db::win_message_window(), w);
    EXPECT_EQ(db::win_message_text(), "Пакет не загружен");

    HWND ok = GetDlgItem(w, IDOK);
    ASSERT_NE(ok, nullptr);
    // BM_CLICK acts as a real press: the button notifies its parent, so the window's own handling
    // of OK is what closes it.
    SendMessageW(ok, BM_CLICK, 0, 0);
    pump();
    // Both ends are checked: the remembered handle is cleared, and the window itself is destroyed,
    // since a merely hidden one would still satisfy IsWindow.
    EXPECT_EQ(db::win_message_window(), nullptr);
    EXPECT_FALSE(IsWindow(w));
}

// The app's message dialog also opens the native window when SDL has a Windows window.
TEST(WinMessage, TheAppsDialogUsesTheNativeWindow) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Copied before the variable is changed, because the pointer from getenv may not survive that.
    // An unset variable is kept as "", and _putenv_s with an empty value removes it again at the
    // end.
    const std::string saved = driver ? driver : "";
    // Has to come before SDL_InitSubSystem, which picks the video driver.
    _putenv_s("SDL_VIDEODRIVER", "windows");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* win = SDL_CreateWindow("Dialbee", 0, 0, 200, 300, SDL_WINDOW_HIDDEN);
    ASSERT_NE(win, nullptr) << SDL_GetError();
    {
        // The inner scope ends sys before the SDL window it was given is destroyed.
        db::SdlSystem sys;
        sys.set_window(win);
        EXPECT_TRUE(sys.message_dialog("Во время загрузки произошла ошибка.#404"));
        pump();
        ASSERT_NE(db::win_message_window(), nullptr);
        // The # in the message turns into a line break, so the 404 stands on a line of its own.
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
    // Without this a shorter path would wrap the unsigned subtraction below, and substr would
    // throw.
    ASSERT_GE(dir.size(), suffix.size());
    EXPECT_EQ(dir.substr(dir.size() - suffix.size()), suffix);
    const char* local = std::getenv("LOCALAPPDATA");
    ASSERT_NE(local, nullptr);
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(dir.rfind(local, 0), 0u) << dir << " not in " << local;
}

TEST(WinText, Utf8RoundTrips) {
    for (const std::string s : {"", "plain", "Для родителей", "日本語", "a\nb"})
        EXPECT_EQ(db::narrow(db::widen(s)), s);
    // A round trip would also pass if both directions erred alike, so one result is pinned: the
    // two UTF-8 bytes of é become a single wide character.
    EXPECT_EQ(db::widen("é"), std::wstring(L"\u00e9"));
}
// Both programs of the zip carry the app's icon and their version information, as
// Explorer and the task bar read them.
TEST(WinPrograms, CarryTheIconAndTheirVersion) {
    const std::string dir = std::filesystem::path(DIALBEE_SIM_BIN).parent_path().string();
    for (const char* name : {"dialbee.exe", "dialbee-sim.exe"}) {
        SCOPED_TRACE(name);
        const std::wstring path = db::widen(dir + "/" + name);
        // Mapped as data only, so the program's resources can be read without running any of its
        // code.
        HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m, nullptr);
        HRSRC icon = FindResourceW(m, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
        ASSERT_NE(icon, nullptr);
        // An icon group is a 6-byte header and 14 bytes per picture: six pictures need 6 + 84 = 90
        // bytes.
        EXPECT_GE(SizeofResource(m, icon), 6u + 14u * 6u) << "six pictures, 16 to 256 pixels";
        FreeLibrary(m);

        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
        // VerQueryValueW points v into info, so the text is copied out while the buffer lives. A
        // missing key gives an empty string, which fails the comparison instead of crashing.
        auto text = [&](const wchar_t* key) {
            void* v = nullptr;
            UINT n = 0;
            // The block's name is language 0409, US English, then code page 04b0, which is 1200,
            // Unicode.
            std::wstring q = std::wstring(L"\\StringFileInfo\\040904b0\\") + key;
            if (!VerQueryValueW(info.data(), q.c_str(), &v, &n) || !v) return std::string();
            return db::narrow(static_cast<const wchar_t*>(v));
        };
        EXPECT_EQ(text(L"ProductName"), "Dialbee");
        EXPECT_EQ(text(L"CompanyName"), "Nestlark");
        EXPECT_EQ(text(L"OriginalFilename"), name);
        EXPECT_FALSE(text(L"FileDescription").empty());
        // Only the major version is fixed: 1.4 passes, while 10.0 begins with "10" and fails.
        EXPECT_EQ(text(L"ProductVersion").substr(0, 2), "1.");
    }
}

#endif
