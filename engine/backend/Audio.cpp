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
    WaitForOpen();
    if (open()) {
        return true;
    }
    if (!OpenDevice(device_)) {
        return false;
    }
    current_ = this;
    return true;
}

void Audio::OpenLater() {
    if (open() || openLater_ || opener_ != nullptr) {
        return;
    }
    current_ = this;
    openLater_ = true;
}

void Audio::StartOpening() {
    if (!openLater_) {
        return;
    }
    openLater_ = false;
    opener_ = SDL_CreateThread(
        [](void* state) {
            Device& d = *static_cast<Device*>(state);
            if (!OpenDevice(d) && d.subsystem) {
                // No device: SDL's audio subsystem goes now, on this thread, and with it its
                // device-watch thread (joining it takes up to a tenth of a second), so that
                // nothing of it is left for the exit to wait on. An exit that came first
                // leaves it to the process end.
                const std::lock_guard lock(d.shutdown);
                if (!d.exiting) {
                    SDL_QuitSubSystem(SDL_INIT_AUDIO);
                    d.subsystem = false;
                }
            }
            return 0;
        },
        "audio-open", &device_);
    if (opener_ == nullptr) {
        OpenDevice(device_);  // no thread to be had: on the spot
    }
}

void Audio::WaitForOpen() {
    if (openLater_) {
        openLater_ = false;
        OpenDevice(device_);
    }
    if (opener_ != nullptr) {
        SDL_WaitThread(opener_, nullptr);
        opener_ = nullptr;
    }
}

bool Audio::isOpen() {
    WaitForOpen();
    return open();
}

bool Audio::OpenDevice(Device& device) {
    if (!device.subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            backend_log::Warning(std::string("no audio device: ") + SDL_GetError());
            return false;
        }
        device.subsystem = true;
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
    device.open.store(true, std::memory_order_release);
    return true;
}

void Audio::FreeMixer() {
    if (!open()) {
        return;
    }
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    device_.open = false;
}

void Audio::Close() {
    openLater_ = false;  // never needed: not opened just to be closed
    WaitForOpen();
    FreeMixer();
    if (current_ == this) {
        current_ = nullptr;
    }
    if (device_.subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_.subsystem = false;
    }
}

void Audio::CloseAtExit() {
    openLater_ = false;
    if (current_ == this) {
        current_ = nullptr;
    }
    {
        const std::lock_guard lock(device_.shutdown);
        device_.exiting = true;
    }
    // A probe still running ends in milliseconds; it must not outlive the libraries it uses.
    WaitForOpen();
    if (open()) {
        Close();
    } else {
        // Without a device the audio subsystem, if still up, is left to the process end.
        device_.subsystem = false;
    }
}

Mix_Chunk* Audio::Chunk(const std::string& path) {
    if (!open()) {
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
    if (open() && channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void Audio::StopAll() {
    if (open()) {
        Mix_HaltChannel(-1);
    }
}

bool Audio::IsPlaying(int channel) const {
    return open() && channel >= 0 && Mix_Playing(channel) != 0;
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
    if (open() && channel >= 0) {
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
