// A bare SDL2 window with SDL2_mixer open, one frame presented: what any SDL app pays.
#include <chrono>
#include <cstdio>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       576, 1024, SDL_WINDOW_RESIZABLE);
    // Index -1 takes the first render driver that fits the flags. Without a window r stays null,
    // so nothing is drawn and no time is printed.
    SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, 0) : nullptr;
    Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 512);
    if (r) {
        SDL_SetRenderDrawColor(r, 79, 179, 255, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        // Wall-clock time since the epoch, read once present has returned; unlike a steady clock's
        // reading, it can be set against a start time taken in another process.
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
        std::fprintf(stderr, "first frame at %lld ns\n", static_cast<long long>(ns));
    }
    Mix_CloseAudio();
    if (r) SDL_DestroyRenderer(r);
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
