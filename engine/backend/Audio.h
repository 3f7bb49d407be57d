#pragma once
// The sound device (SDL_mixer). Windowed play opens it; headless runs never do, and then every
// call is a quiet no-op, so game code needs no special case. Clips are decoded once per file
// and kept for the process.
#include <memory>
#include <string>
#include <unordered_map>

struct Mix_Chunk;

namespace engine {

class Audio {
  public:
    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The process's audio device, or null while none is open.
    static Audio* Current() { return current_; }

    // Opens the default output device. False (with a log line) when there is none.
    bool Open();
    void Close();
    bool isOpen() const { return open_; }

    // Decodes a .wav or .ogg file; false with a log line when it is missing or broken, or when
    // no device is open.
    bool Preload(const std::string& path);
    // Plays a clip on a free channel; returns the channel, or -1 when nothing plays.
    int Play(const std::string& path, float volume, bool loop);
    void Stop(int channel);
    void StopAll();
    bool IsPlaying(int channel) const;
    // Whether the channel is still playing this file (channels are reused once a clip ends).
    bool ChannelPlays(int channel, const std::string& path) const;
    void SetVolume(int channel, float volume);  // 0..1
    // Length of a decoded clip in seconds (0 when unknown).
    float Length(const std::string& path);

  private:
    Mix_Chunk* Chunk(const std::string& path);
    bool open_ = false;
    bool subsystem_ = false;  // SDL's audio subsystem is initialised
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    static inline Audio* current_ = nullptr;
};

}  // namespace engine
