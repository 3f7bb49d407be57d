/*
 * Opens the sound mixer at once or on a helper thread, and plays clips from a cache keyed by path.
 * OpenLater only records the wish; StartOpening turns it into a thread, and WaitForOpen joins that
 * thread or opens on the spot. Play and isOpen go through WaitForOpen, while the other playback
 * calls just test open_ and do nothing when it is false. Close settles a running open first, then
 * frees the cached chunks before it shuts the mixer.
 */
#include "engine/backend/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/backend/BackendLog.h"

namespace engine {

Audio::~Audio() {
    Close();
}

bool Audio::Open() {
    // Settles a pending or running background open first, so that two opens never overlap; if that
    // one failed, the device is tried again below.
    WaitForOpen();
    if (open_) {
        return true;
    }
    if (!OpenDevice()) {
        return false;
    }
    current_ = this;
    return true;
}

void Audio::OpenLater() {
    if (open_ || openLater_ || opener_ != nullptr) {
        return;
    }
    // Set before any device exists, so that a caller going through Current reaches Play, which
    // waits for the open.
    current_ = this;
    openLater_ = true;
}

void Audio::StartOpening() {
    if (openLater_) {
        // Cleared before the open starts, so that a later WaitForOpen joins the thread instead of
        // opening a second time.
        openLater_ = false;
        opener_ = SDL_CreateThread(
            [](void* audio) {
                static_cast<Audio*>(audio)->OpenDevice();
                return 0;
            },
            "audio-open", this);
        if (opener_ == nullptr) {
            OpenDevice();  // no thread to be had: on the spot
        }
    }
}

void Audio::WaitForOpen() {
    if (openLater_) {
        openLater_ = false;
        OpenDevice();
    }
    if (opener_ != nullptr) {
        // The join also makes the thread's write to subsystem_ visible here.
        SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
    }
}

bool Audio::isOpen() {
    WaitForOpen();
    return open_;
}

bool Audio::OpenDevice() {
    // subsystem_ stays true after a failed mixer open, so a retry skips the init and the single
    // quit in Close still matches.
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            backend_log::Warning(std::string("no audio device: ") + SDL_GetError());
            return false;
        }
        subsystem_ = true;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        backend_log::Warning(std::string("cannot open the audio device: ") + Mix_GetError());
        Mix_Quit();
        // The audio subsystem stays up until Close: shutting it down joins SDL's device-watch
        // thread, which can take a tenth of a second, and the game would start that much later
        // on a machine without sound.
        return false;
    }
    Mix_AllocateChannels(32);
    // Must stay last: the release pairs with the acquire in openNow, so a thread that sees true
    // also sees the finished mixer setup.
    open_.store(true, std::memory_order_release);
    return true;
}

void Audio::Close() {
    openLater_ = false;  // never needed: not opened just to be closed
    WaitForOpen();
    if (current_ == this && !open_) {
        current_ = nullptr;  // a background open that found no device
    }
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_) {
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
            }
        }
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        open_ = false;
        if (current_ == this) {
            current_ = nullptr;
        }
    }
    // Outside the open_ block because the subsystem can be up without an open device.
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

Mix_Chunk* Audio::Chunk(const std::string& path) {
    // Returns before the cache is touched, so a request made too early is not remembered as a
    // failed load.
    if (!open_) {
        return nullptr;
    }
    if (auto it = chunks_.find(path); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        backend_log::Warning("cannot load sound " + path + ": " + Mix_GetError());
    }
    chunks_[path] = chunk;  // a failure is remembered too: one log line per file
    return chunk;
}

bool Audio::Preload(const std::string& path) {
    return Chunk(path) != nullptr;
}

int Audio::Play(const std::string& path, float volume, bool loop) {
    WaitForOpen();  // a sound asked for while the device opens is played, not dropped
    Mix_Chunk* chunk = Chunk(path);
    if (chunk == nullptr) {
        return -1;
    }
    // Channel -1 takes the first free one, and the call gives -1 when all are busy; a loop count
    // of -1 repeats until stopped.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) {
        SetVolume(channel, volume);
    }
    return channel;
}

void Audio::Stop(int channel) {
    if (open_ && channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void Audio::StopAll() {
    if (open_) {
        Mix_HaltChannel(-1);
    }
}

bool Audio::IsPlaying(int channel) const {
    return open_ && channel >= 0 && Mix_Playing(channel) != 0;
}

bool Audio::ChannelPlays(int channel, const std::string& path) const {
    if (!IsPlaying(channel)) {
        return false;
    }
    // The cache holds one chunk per path, so equal pointers mean the same file.
    auto it = chunks_.find(path);
    return it != chunks_.end() && it->second != nullptr && Mix_GetChunk(channel) == it->second;
}

void Audio::SetVolume(int channel, float volume) {
    if (open_ && channel >= 0) {
        // Clamping matters below zero too, since SDL_mixer takes a negative volume as a query; 0.5
        // becomes 64 of 128.
        Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
}

float Audio::Length(const std::string& path) {
    Mix_Chunk* chunk = Chunk(path);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (chunk == nullptr || Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency == 0) {
        return 0.0f;
    }
    // alen counts bytes in the device's format: at 44100 Hz, stereo, 16 bits, a second is 176400
    // bytes, so 352800 bytes give 2 seconds.
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return static_cast<float>(chunk->alen) /
           static_cast<float>(frequency * channels * std::max(1, bytesPerSample));
}

}  // namespace engine
