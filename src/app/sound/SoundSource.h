#pragma once

// An audio source on a scene object: plays one clip at a time, two-dimensional, with its own
// volume, loop flag and pitch. On a machine with an open sound device the clip plays through
// it; without one (headless runs, tests) nothing is heard, but the source still counts as
// playing for the clip's length, so the game behaves the same either way.

#include <memory>

#include "app/sound/SoundClip.h"
#include "engine/core/Component.h"

class SoundSource : public engine::Component {
  public:
    SoundSource() = default;
    ~SoundSource() override;

    const std::shared_ptr<const SoundClip>& clip() const { return m_clip; }
    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<const SoundClip> clip);

    float volume() const { return m_volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch) { m_pitch = pitch; }
    // 0 is fully two-dimensional. Kept for the game's settings; every sound here is 2D.
    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend) { m_spatialBlend = blend; }
    bool mute() const { return m_mute; }
    void SetMute(bool mute);

    // Starts the clip from its beginning (restarting it when already playing). Without a
    // clip nothing plays.
    void Play();
    void Stop();
    bool isPlaying() const;

  private:
    void ApplyVolume() const;

    std::shared_ptr<const SoundClip> m_clip;
    float m_volume = 1.0f;
    bool m_loop = false;
    float m_pitch = 1.0f;
    float m_spatialBlend = 0.0f;
    bool m_mute = false;

    bool m_playing = false;
    double m_startTime = 0;  // unscaled game time when Play was called
    int m_channel = -1;      // sound-device channel, -1 without one
};
