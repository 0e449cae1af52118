/* The baseline of the start-up measurement: the least an SDL2 program does
 * to show a 1280 x 800 software window in Tessary's dark background. It
 * paints once and then waits to be ended, so the observer can read its
 * memory after the paint. */
#include <SDL.h>

int main(void) {
    /* A software surface, as Tessary asks for: no GL renderer behind it. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     1280, 800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    SDL_FillRect(s, NULL, SDL_MapRGB(s->format, 0x21, 0x1E, 0x1B));
    SDL_UpdateWindowSurface(w);
    for (int i = 0; i < 500; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) i = 500;
        SDL_Delay(10);
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
