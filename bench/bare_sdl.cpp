// The yardsticks for the window app: a bare SDL2 window of the app's size with SDL2_mixer
// open, one frame presented (what any SDL app pays to start); with --rest, a bare window
// that then waits for events until it is closed (what an app at rest may cost).
#include <chrono>
#include <cstdio>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

int main(int argc, char** argv) {
    const bool rest = argc > 1 && std::strcmp(argv[1], "--rest") == 0;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | (rest ? 0 : SDL_INIT_AUDIO)) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       576, 1024, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    if (!rest) Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 512);
    if (r) {
        SDL_SetRenderDrawColor(r, 79, 179, 255, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        std::fprintf(stderr, "first frame at %lld ns\n", static_cast<long long>(ns));
    }
    if (rest) {
        // Drawn again only when the window asks for it, as any idle window is.
        SDL_Event e;
        while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
            if (r && e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_RenderClear(r);
                SDL_RenderPresent(r);
            }
        }
    } else {
        Mix_CloseAudio();
    }
    if (r) SDL_DestroyRenderer(r);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
