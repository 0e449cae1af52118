/* The floor of the outside measurements: the least an SDL2 program does to
 * show a 1280 x 800 software window in Tessary's dark background.
 *   bare_window       paints once and then waits to be ended (5 s at most),
 *                     so the observer can read its memory after the paint;
 *   bare_window keys  also shows a block of "text" across the middle, and
 *                     answers each key press by repainting and presenting
 *                     one line's band (the least a key can change on
 *                     screen), until it is ended. */
#include <SDL.h>
#include <string.h>

int main(int argc, char** argv) {
    const int keys = argc > 1 && strcmp(argv[1], "keys") == 0;
    /* A software surface, as Tessary asks for: no GL renderer behind it. */
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280,
                                     800, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) return 1;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    if (!s) return 1;
    const Uint32 bg = SDL_MapRGB(s->format, 0x21, 0x1E, 0x1B);
    const Uint32 fg = SDL_MapRGB(s->format, 0xC8, 0xC0, 0xB8);
    SDL_FillRect(s, NULL, bg);
    if (keys) {
        /* Where the probe looks for a note's text; the centre stays background. */
        SDL_Rect text = {s->w / 4, s->h * 3 / 10, s->w / 2, s->h / 10};
        SDL_FillRect(s, &text, fg);
    }
    SDL_UpdateWindowSurface(w);
    SDL_Event e;
    if (keys) {
        /* One line of a 14 px font at 1.65 line height, far from the block. */
        const SDL_Rect band = {0, s->h / 8, s->w, 23};
        for (int typed = 0; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
            if (e.type != SDL_KEYDOWN) continue;
            SDL_FillRect(s, &band, (++typed & 1) ? fg : bg);
            SDL_UpdateWindowSurfaceRects(w, &band, 1);
        }
    }
    for (int i = 0; !keys && i < 500; ++i) {
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) i = 500;
        SDL_Delay(10);
    }
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
