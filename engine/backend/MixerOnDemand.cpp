// SDL_mixer, loaded on the first call of any of its functions that the game uses (a headless
// run never opens the sound device, and SDL_mixer brings its decoders' shared objects with it).
// Each function here forwards to SDL_mixer's own; without the library the sound device does
// not open and nothing plays.
#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/platform/LazyLibrary.h"

namespace {

engine::LazyLibrary& Mixer() {
    static engine::LazyLibrary library("libSDL2_mixer-2.0.so.0");
    return library;
}

template <class F>
F* Get(const char* name) {
    return Mixer().Function<F>(name);
}

}  // namespace

extern "C" {

int Mix_Init(int flags) {
    static auto* f = Get<decltype(Mix_Init)>("Mix_Init");
    return f != nullptr ? f(flags) : 0;
}

void Mix_Quit(void) {
    static auto* f = Get<decltype(Mix_Quit)>("Mix_Quit");
    if (f != nullptr) {
        f();
    }
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    static auto* f = Get<decltype(Mix_OpenAudio)>("Mix_OpenAudio");
    if (f == nullptr) {
        return SDL_SetError("SDL_mixer is not available");
    }
    return f(frequency, format, channels, chunksize);
}

void Mix_CloseAudio(void) {
    static auto* f = Get<decltype(Mix_CloseAudio)>("Mix_CloseAudio");
    if (f != nullptr) {
        f();
    }
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    static auto* f = Get<decltype(Mix_QuerySpec)>("Mix_QuerySpec");
    return f != nullptr ? f(frequency, format, channels) : 0;
}

int Mix_AllocateChannels(int count) {
    static auto* f = Get<decltype(Mix_AllocateChannels)>("Mix_AllocateChannels");
    return f != nullptr ? f(count) : 0;
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    static auto* f = Get<decltype(Mix_LoadWAV)>("Mix_LoadWAV");
    if (f == nullptr) {
        SDL_SetError("SDL_mixer is not available");
        return nullptr;
    }
    return f(file);
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    static auto* f = Get<decltype(Mix_FreeChunk)>("Mix_FreeChunk");
    if (f != nullptr) {
        f(chunk);
    }
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    static auto* f = Get<decltype(Mix_PlayChannel)>("Mix_PlayChannel");
    return f != nullptr ? f(channel, chunk, loops) : -1;
}

int Mix_HaltChannel(int channel) {
    static auto* f = Get<decltype(Mix_HaltChannel)>("Mix_HaltChannel");
    return f != nullptr ? f(channel) : 0;
}

int Mix_Playing(int channel) {
    static auto* f = Get<decltype(Mix_Playing)>("Mix_Playing");
    return f != nullptr ? f(channel) : 0;
}

Mix_Chunk* Mix_GetChunk(int channel) {
    static auto* f = Get<decltype(Mix_GetChunk)>("Mix_GetChunk");
    return f != nullptr ? f(channel) : nullptr;
}

int Mix_Volume(int channel, int volume) {
    static auto* f = Get<decltype(Mix_Volume)>("Mix_Volume");
    return f != nullptr ? f(channel, volume) : 0;
}

}  // extern "C"
