#pragma once
// Plays an audio clip from a scene object: clip, volume, loop, mute, play on awake,
// Play / Stop / PlayOneShot / isPlaying. Sound goes through the process's Audio device; with
// none (headless runs) nothing is heard, but the source keeps its state the same way: it plays
// from Play until Stop, or for a clip that does not loop until the clip's length has passed.
#include "engine/core/Behaviour.h"
#include "engine/resources/Assets.h"

namespace engine {

class AudioSource : public Behaviour {
  public:
    AudioClipPtr clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    // Plays a clip once on its own channel, without changing `clip` or isPlaying.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    bool isPlaying() const;

  protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    int channel_ = -1;
    bool playing_ = false;
    double startedAt_ = 0;
    float appliedVolume_ = -1;
};

}  // namespace engine
