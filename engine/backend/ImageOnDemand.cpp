// SDL_image, loaded on the first call of any of its functions that the game uses: the shipped
// drawings come rasterised (ImageLoader's shipped rasters), so most starts decode no picture and
// need neither SDL_image nor the PNG, JPEG, TIFF and WebP libraries it brings. Each function here
// forwards to SDL_image's own; without the library no picture is decoded or saved.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/LazyLibrary.h"

namespace {

engine::LazyLibrary& Image() {
    static engine::LazyLibrary library("libSDL2_image-2.0.so.0");
    return library;
}

template <class F>
F* Get(const char* name) {
    return Image().Function<F>(name);
}

}  // namespace

extern "C" {

SDL_Surface* IMG_Load_RW(SDL_RWops* src, int freesrc) {
    static auto* f = Get<decltype(IMG_Load_RW)>("IMG_Load_RW");
    if (f == nullptr) {
        if (freesrc != 0 && src != nullptr) {
            SDL_RWclose(src);
        }
        SDL_SetError("SDL_image is not available");
        return nullptr;
    }
    return f(src, freesrc);
}

SDL_Surface* IMG_Load(const char* file) {
    static auto* f = Get<decltype(IMG_Load)>("IMG_Load");
    if (f == nullptr) {
        SDL_SetError("SDL_image is not available");
        return nullptr;
    }
    return f(file);
}

int IMG_SavePNG(SDL_Surface* surface, const char* file) {
    static auto* f = Get<decltype(IMG_SavePNG)>("IMG_SavePNG");
    if (f == nullptr) {
        return SDL_SetError("SDL_image is not available");
    }
    return f(surface, file);
}

}  // extern "C"
