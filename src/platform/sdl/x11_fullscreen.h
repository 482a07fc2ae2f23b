// A full-screen window on an X display with no window manager (a kiosk): nobody carries out
// SDL's request, so the window keeps its first size while SDL takes it for the screen's and
// fits the picture to that. Placing the window over its display by hand makes the two agree.
#pragma once

#include <SDL.h>

namespace db {

// Does nothing where a window manager runs, or on any other system.
void cover_display_without_window_manager(SDL_Window* window);

}  // namespace db
