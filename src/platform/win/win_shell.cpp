/*
 * Finds two of the user's folders, opens links and keeps a single message window that does not
 * block the app. That window lives in file-level handles: win_show_message makes or refills it,
 * message_proc clears the handles when it is destroyed, and the two query functions at the end
 * read them. Windows delivers the window's messages to the thread that made it, so that thread has
 * to go on running a message loop for the OK button to work. Strings come in and go out as UTF-8
 * and are converted at the Windows calls.
 */
#include "platform/win/win_shell.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/win/win_text.h"

namespace db {

std::string win_app_data_dir() {
    PWSTR base = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &base) != S_OK) {
        // The caller frees the buffer on failure as well as on success.
        if (base) CoTaskMemFree(base);
        return "";
    }
    std::wstring dir = base;
    CoTaskMemFree(base);
    // Local, not roaming: voice packs, recordings and the picture cache belong to this machine.
    for (const wchar_t* part : {L"\\nestlark", L"\\dialbee"}) {
        // CreateDirectoryW makes only the last level of a path, so the loop goes from the outer
        // folder to the inner one. A folder that is already there counts as made.
        dir += part;
        if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return "";
    }
    return narrow(dir);
}

std::string win_downloads_dir() {
    PWSTR dir = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &dir) != S_OK) {
        if (dir) CoTaskMemFree(dir);
        return "";
    }
    std::string out = narrow(dir);
    CoTaskMemFree(dir);
    return out;
}

bool win_open_url(const std::string& url) {
    // Some handlers of the shell need COM on the calling thread.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    auto r = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", widen(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // CoUninitialize must pair with each successful CoInitializeEx, and S_FALSE (COM was already
    // up on this thread) is such a success. When the thread has another COM mode the call fails
    // and there is nothing to undo.
    if (SUCCEEDED(com)) CoUninitialize();
    // ShellExecuteW returns a number dressed as a handle: above 32 means success, anything lower
    // is an error code.
    return r > 32;
}

// ---- the message window ---------------------------------------------------------------

namespace {

constexpr wchar_t kClass[] = L"DialbeeMessage";
// Must differ from IDOK and IDCANCEL, the two ids on which message_proc closes the window.
constexpr int kTextId = 100;

// These three are set when the window is made and go back to null together; a null g_window means
// that none is open.
HWND g_window = nullptr;
HWND g_text = nullptr;
HWND g_ok = nullptr;
// Made on first use and kept, since later message windows use it too.
HFONT g_font = nullptr;

LRESULT CALLBACK message_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) DestroyWindow(w);
        return 0;
    case WM_CLOSE:
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        // Windows destroys the child controls with their parent, so their handles are dropped here
        // as well. This also runs when the owner goes and takes the window with it.
        if (w == g_window) g_window = g_text = g_ok = nullptr;
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

bool register_class() {
    static bool done = false;
    if (done) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = message_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour given as a class brush has to be its index plus one.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    // A class that is already registered serves as well as a new one. After a failure done stays
    // false, so the next message tries again.
    done = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return done;
}

HFONT message_font() {
    if (!g_font) {
        NONCLIENTMETRICSW m{};
        m.cbSize = sizeof m;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0))
            g_font = CreateFontIndirectW(&m.lfMessageFont);
    }
    return g_font ? g_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The text's size when wrapped at max_w pixels.
SIZE text_size(const std::wstring& text, int max_w) {
    HDC dc = GetDC(nullptr);
    // Measured in the font the text control gets; with another one the lines would wrap
    // differently from the size worked out here.
    HGDIOBJ old = SelectObject(dc, message_font());
    RECT r{0, 0, max_w, 0};
    // DT_CALCRECT draws nothing and only adjusts r: the height grows with the lines, the width
    // shrinks to a short text or widens for a word longer than max_w.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

int screen_dpi() {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

bool win_show_message(const std::string& text, void* owner_ptr) {
    if (!register_class()) return false;
    HWND owner = static_cast<HWND>(owner_ptr);
    std::wstring shown;
    // The control gets "\r\n" line breaks: "a\nb" becomes "a\r\nb", and win_message_text takes the
    // "\r" out again.
    for (wchar_t c : widen(text)) {
        if (c == L'\n') shown += L'\r';
        shown += c;
    }

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD ex = WS_EX_DLGMODALFRAME;
    HINSTANCE inst = GetModuleHandleW(nullptr);
    // An open window is reused and keeps the owner it was made with, though it is centred over the
    // owner passed now.
    if (!g_window) {
        g_window = CreateWindowExW(ex, kClass, L"Dialbee", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   100, 100, owner, nullptr, inst, nullptr);
        if (!g_window) return false;
        // SS_NOPREFIX shows "&" as it is, matching DT_NOPREFIX in text_size. The sizes here are
        // placeholders until the layout below.
        g_text = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                 0, 0, 10, 10, g_window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)), inst,
                                 nullptr);
        g_ok = CreateWindowExW(0, L"BUTTON", L"OK",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 10, 10,
                               g_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), inst,
                               nullptr);
        SendMessageW(g_text, WM_SETFONT, reinterpret_cast<WPARAM>(message_font()), FALSE);
        SendMessageW(g_ok, WM_SETFONT, reinterpret_cast<WPARAM>(message_font()), FALSE);
    }
    SetWindowTextW(g_text, shown.c_str());

    // Layout in pixels at the screen's scale: text, then the button at the bottom right.
    const int dpi = screen_dpi();
    // Units are pixels at 96 dpi: at 144 dpi px(16) gives 24.
    auto px = [dpi](int units) { return MulDiv(units, dpi, 96); };
    SIZE t = text_size(shown, px(360));
    const int margin = px(16), bw = px(88), bh = px(26);
    // At 96 dpi a text of 200 by 32 gives 200 + 2 * 16 = 232 wide and 32 + 26 + 3 * 16 = 106 high;
    // the third margin lies between text and button.
    const int cw = std::max<int>(t.cx, bw) + 2 * margin;
    const int ch = t.cy + bh + 3 * margin;
    MoveWindow(g_text, margin, margin, t.cx, t.cy, FALSE);
    MoveWindow(g_ok, cw - margin - bw, ch - margin - bh, bw, bh, FALSE);
    RECT outer{0, 0, cw, ch};
    // Turns the client size into the whole window's, with caption and frame. The left and top
    // edges come out negative, hence the subtractions.
    AdjustWindowRectEx(&outer, style, FALSE, ex);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;

    // Centred over the app's window, or on the screen's work area.
    RECT over{};
    if (!owner || !GetWindowRect(owner, &over)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    const int x = over.left + (over.right - over.left - w) / 2;
    const int y = over.top + (over.bottom - over.top - h) / 2;
    SetWindowPos(g_window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(g_window, SW_SHOWNORMAL);
    SetFocus(g_ok);
    InvalidateRect(g_window, nullptr, TRUE);
    return true;
}

void* win_message_window() { return g_window; }

std::string win_message_text() {
    if (!g_text) return "";
    int n = GetWindowTextLengthW(g_text);
    // One character more than the text, for the terminating null that GetWindowTextW writes; the
    // resize below drops it.
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    GetWindowTextW(g_text, w.data(), n + 1);
    w.resize(static_cast<size_t>(n));
    std::wstring plain;
    for (wchar_t c : w)
        if (c != L'\r') plain += c;
    return narrow(plain);
}

}  // namespace db
