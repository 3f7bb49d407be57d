#pragma once
// The sound device (SDL_mixer). Windowed play opens it; headless runs never do, and then every
// call is a quiet no-op, so game code needs no special case. Clips are decoded once per file
// and kept for the process.
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

struct Mix_Chunk;
struct SDL_Thread;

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
    // Makes this the current device at once but opens it later (finding out that there is no
    // device can take longer than a frame): on a thread of its own from StartOpening (the game
    // calls it after its first frame), or at once on the calling thread when Play or isOpen
    // needs it first. Until the open has finished, Play and isOpen wait for it; Preload and
    // Length answer as without a device (see openNow), and nothing else touches the mixer.
    void OpenLater();
    void StartOpening();
    // Stops every sound and closes the device, and SDL's audio subsystem with it (which joins
    // SDL's device-watch thread, up to a tenth of a second).
    void Close();
    // Close for a process that is about to end. A background open still probing for a device
    // is waited for (a few milliseconds: the probe uses libraries that the exit takes down).
    // When it found no device, SDL's audio subsystem is left for the process end instead of
    // being shut down, which would join SDL's device-watch thread (up to a tenth of a second);
    // a background open that finds no device before the exit shuts it down itself.
    void CloseAtExit();
    // Whether the device is open (after a background open has finished: it waits for it).
    bool isOpen();
    // Whether the device is open now, without waiting: false while a background open runs.
    bool openNow() const { return device_.open.load(std::memory_order_acquire); }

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
    // What the device open writes, on this thread or on the background open's (which every
    // close joins first).
    struct Device {
        std::atomic<bool> open{false};
        bool subsystem = false;  // SDL's audio subsystem is initialised
        // The exit and a background open that found no device agree here on who shuts the
        // audio subsystem down: the open, unless the exit came first.
        std::mutex shutdown;
        bool exiting = false;
    };

    Mix_Chunk* Chunk(const std::string& path);
    bool open() const { return device_.open.load(std::memory_order_acquire); }
    // The device open itself (on either thread); sets `open` last.
    static bool OpenDevice(Device& device);
    // Opens a device asked for by OpenLater now, or joins its background open.
    void WaitForOpen();
    void FreeMixer();

    Device device_;
    bool openLater_ = false;  // OpenLater, and the open has not started yet
    // SDL's own thread, not std::thread: SDL frees what it keeps per thread (its error text)
    // only for the threads it made.
    SDL_Thread* opener_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    static inline Audio* current_ = nullptr;
};

}  // namespace engine
