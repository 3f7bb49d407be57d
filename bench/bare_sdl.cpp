// The floor of the start-up benchmark: a bare SDL program that opens a 540 x 960 window with the
// game's window flags, clears it, presents one frame, reports "presented" on standard output
// and exits. Its renderer:
//   (none)       the accelerated renderer first, the software one when there is none
//   --shm        SDL's software renderer on the window's own pixels (X11 shared memory): what
//                the game draws with on a machine whose only OpenGL draws in software
//   --software   no window: one 1080 x 1920 frame drawn by SDL's software renderer into a
//                surface (the floor of a headless start that draws its first frame off screen)
//   --start      nothing drawn: the process starts with SDL loaded and reports at once (the
//                floor of a headless start, which draws nothing)
// bench/startup.cpp and bench/startup.sh compare the game's time to its first frame and its peak
// memory with this.
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

// `--software`: no window; one 1080 x 1920 frame drawn by SDL's software renderer into a
// surface, as the game's headless runs draw.
int SoftwareFrame() {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        std::fprintf(stderr, "bench_bare_sdl: cannot create a software renderer: %s\n",
                     SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0x1B, 0x1F, 0x4B, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);
    std::fputs("presented\n", stdout);
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--software") == 0) {
        return SoftwareFrame();
    }
    if (argc > 1 && std::strcmp(argv[1], "--start") == 0) {
        SDL_SetMainReady();
        std::fputs("presented\n", stdout);
        std::fflush(stdout);
        return 0;
    }
    const bool shm = argc > 1 && std::strcmp(argv[1], "--shm") == 0;
    if (shm) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bench_bare_sdl: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        std::fprintf(stderr, "bench_bare_sdl: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        shm ? nullptr
            : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "bench_bare_sdl: cannot create a renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    SDL_SetRenderDrawColor(renderer, 0x1B, 0x1F, 0x4B, 0xFF);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fputs("presented\n", stdout);
    std::fflush(stdout);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}
