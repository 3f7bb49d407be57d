// SDL_ttf, loaded when the first font file is opened (FontLibrary starts it then): a headless
// start that draws no text needs neither SDL_ttf nor FreeType, HarfBuzz and what they bring.
// Each function here forwards to SDL_ttf's own; without the library no font opens and text
// draws nothing.
#include <SDL.h>
#include <SDL_ttf.h>

#include <system_error>

#include "engine/backend/FontLibrary.h"
#include "engine/platform/LazyLibrary.h"

namespace {

// The handle is built on the first call, and C++ makes that construction happen once even when the
// loader's thread and a font call arrive together. Every wrapper below goes through this one
// object.
engine::LazyLibrary& Ttf() {
    static engine::LazyLibrary library("libSDL2_ttf-2.0.so.0");
    return library;
}

// `F` is the function type taken with decltype from the SDL_ttf header, so the pointer has exactly
// the declared signature. Callers treat a null result as "SDL_ttf is not there".
template <class F>
F* Get(const char* name) {
    return Ttf().Function<F>(name);
}

}  // namespace

namespace engine {

TextLibraryLoader::TextLibraryLoader() {
    try {
        // Looks the symbol up only to get the library loaded in the background; TTF_Init itself is
        // not called here.
        thread_ = std::thread([] { Ttf().Symbol("TTF_Init"); });
    } catch (const std::system_error&) {
        // No thread: the first font loads the library.
    }
}

TextLibraryLoader::~TextLibraryLoader() {
    // A std::thread destroyed while joinable ends the program, so the lookup is waited for. It is
    // not joinable when the constructor could not start it.
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace engine

extern "C" {

int TTF_Init(void) {
    // The static keeps the first lookup's result, null included, so a failed lookup is not tried
    // again; the other wrappers do the same. SDL_SetError returns -1, which callers of TTF_Init
    // read as failure.
    static auto* f = Get<decltype(TTF_Init)>("TTF_Init");
    return f != nullptr ? f() : SDL_SetError("SDL_ttf is not available");
}

int TTF_WasInit(void) {
    static auto* f = Get<decltype(TTF_WasInit)>("TTF_WasInit");
    return f != nullptr ? f() : 0;
}

void TTF_Quit(void) {
    static auto* f = Get<decltype(TTF_Quit)>("TTF_Quit");
    if (f != nullptr) {
        f();
    }
}

TTF_Font* TTF_OpenFont(const char* file, int ptsize) {
    static auto* f = Get<decltype(TTF_OpenFont)>("TTF_OpenFont");
    if (f == nullptr) {
        SDL_SetError("SDL_ttf is not available");
        return nullptr;
    }
    return f(file, ptsize);
}

TTF_Font* TTF_OpenFontRW(SDL_RWops* src, int freesrc, int ptsize) {
    static auto* f = Get<decltype(TTF_OpenFontRW)>("TTF_OpenFontRW");
    if (f == nullptr) {
        // A nonzero `freesrc` hands the stream over even when opening fails, so it is closed here;
        // otherwise it would leak. With 0 it stays the caller's.
        if (freesrc != 0 && src != nullptr) {
            SDL_RWclose(src);
        }
        SDL_SetError("SDL_ttf is not available");
        return nullptr;
    }
    return f(src, freesrc, ptsize);
}

void TTF_CloseFont(TTF_Font* font) {
    static auto* f = Get<decltype(TTF_CloseFont)>("TTF_CloseFont");
    if (f != nullptr) {
        f(font);
    }
}

int TTF_FontAscent(const TTF_Font* font) {
    static auto* f = Get<decltype(TTF_FontAscent)>("TTF_FontAscent");
    // Without the library the font measures come back as 0.
    return f != nullptr ? f(font) : 0;
}

int TTF_FontDescent(const TTF_Font* font) {
    static auto* f = Get<decltype(TTF_FontDescent)>("TTF_FontDescent");
    return f != nullptr ? f(font) : 0;
}

int TTF_FontLineSkip(const TTF_Font* font) {
    static auto* f = Get<decltype(TTF_FontLineSkip)>("TTF_FontLineSkip");
    return f != nullptr ? f(font) : 0;
}

void TTF_SetFontKerning(TTF_Font* font, int allowed) {
    static auto* f = Get<decltype(TTF_SetFontKerning)>("TTF_SetFontKerning");
    if (f != nullptr) {
        f(font, allowed);
    }
}

void TTF_SetFontHinting(TTF_Font* font, int hinting) {
    static auto* f = Get<decltype(TTF_SetFontHinting)>("TTF_SetFontHinting");
    if (f != nullptr) {
        f(font, hinting);
    }
}

int TTF_GlyphIsProvided32(TTF_Font* font, Uint32 ch) {
    static auto* f = Get<decltype(TTF_GlyphIsProvided32)>("TTF_GlyphIsProvided32");
    // 0 says that the font has no such glyph.
    return f != nullptr ? f(font, ch) : 0;
}

int TTF_GlyphMetrics32(TTF_Font* font, Uint32 ch, int* minx, int* maxx, int* miny, int* maxy,
                       int* advance) {
    static auto* f = Get<decltype(TTF_GlyphMetrics32)>("TTF_GlyphMetrics32");
    // On the failure path none of the output pointers is written, so the metrics count only when
    // the result is 0.
    return f != nullptr ? f(font, ch, minx, maxx, miny, maxy, advance)
                        : SDL_SetError("SDL_ttf is not available");
}

int TTF_GetFontKerningSizeGlyphs32(TTF_Font* font, Uint32 previous_ch, Uint32 ch) {
    static auto* f =
        Get<decltype(TTF_GetFontKerningSizeGlyphs32)>("TTF_GetFontKerningSizeGlyphs32");
    return f != nullptr ? f(font, previous_ch, ch) : 0;
}

SDL_Surface* TTF_RenderGlyph32_Blended(TTF_Font* font, Uint32 ch, SDL_Color fg) {
    static auto* f = Get<decltype(TTF_RenderGlyph32_Blended)>("TTF_RenderGlyph32_Blended");
    if (f == nullptr) {
        SDL_SetError("SDL_ttf is not available");
        return nullptr;
    }
    return f(font, ch, fg);
}

}  // extern "C"
