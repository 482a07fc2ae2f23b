/*
 * Moves and resizes the SDL window to its display's bounds through Xlib functions looked up by
 * name at run time. It goes ahead only for an X11 window with no window manager's mark on the root
 * window; a failed check or lookup returns with the window untouched.
 */
#include "platform/sdl/x11_fullscreen.h"

#if defined(__linux__) && !defined(__ANDROID__)
#include <SDL_syswm.h>

#include "platform/load_symbol.h"
#endif

namespace db {

#if defined(__linux__) && !defined(__ANDROID__) && defined(SDL_VIDEO_DRIVER_X11)
void cover_display_without_window_manager(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads this version to know which struct layout the caller was built with; unset, the
    // query can fail.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL has libX11 loaded already; this only finds it.
    static void* lib = SDL_LoadObject("libX11.so.6");
    Atom (*intern)(Display*, const char*, Bool) = nullptr;
    int (*property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                    unsigned long*, unsigned char**) = nullptr;
    int (*release)(void*) = nullptr;
    int (*move_resize)(Display*, Window, int, int, unsigned, unsigned) = nullptr;
    int (*flush)(Display*) = nullptr;
    if (!lib || !load_symbol(lib, intern, "XInternAtom") ||
        !load_symbol(lib, property, "XGetWindowProperty") || !load_symbol(lib, release, "XFree") ||
        !load_symbol(lib, move_resize, "XMoveResizeWindow") || !load_symbol(lib, flush, "XFlush"))
        return;
    Display* d = info.info.x11.display;
    // A window manager that follows the common rules names itself on the root window.
    const Atom check = intern(d, "_NET_SUPPORTING_WM_CHECK", True);
    // None means the name was never interned on this X server, so there is no mark to read.
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        // Reading an absent property also returns Success, with type None and no items, so the
        // type and count decide.
        const bool named = property(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type,
                                    &format, &n, &after, &data) == Success &&
                           type == XA_WINDOW && n == 1;
        if (data) release(data);
        if (named) return;
    }
    SDL_Rect r;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &r) != 0) return;
    move_resize(d, info.info.x11.window, r.x, r.y, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    // Xlib buffers requests; without this the move could sit unsent.
    flush(d);
}
#else
void cover_display_without_window_manager(SDL_Window*) {}
#endif

}  // namespace db
