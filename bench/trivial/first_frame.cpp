// The least an SDL program does before its first frame is on the screen: open a window of the
// game's size, fill its surface, show it. The launch benchmark times velmora beside this.
#include <SDL.h>

#include <cstdio>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "first-frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 768, 1024, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) {
        std::fprintf(stderr, "first-frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 250, 214, 226));
    SDL_UpdateWindowSurface(window);
    std::fprintf(stderr, "frame times: the first frame is on the screen\n");
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
