/*
 * Plays a clip through a device channel when one is open and keeps its own clock beside it. Play
 * records the start time and channel, isPlaying judges by both, and Stop clears the channel and
 * the playing flag; volume and mute reach a running channel through ApplyVolume.
 */
#include "app/sound/SoundSource.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/Audio.h"
#include "engine/core/Time.h"

SoundSource::~SoundSource() {
    Stop();
}

void SoundSource::SetClip(std::shared_ptr<const SoundClip> clip) {
    if (clip != m_clip) {
        Stop();
        m_clip = std::move(clip);
    }
}

void SoundSource::SetVolume(float volume) {
    // NaN and infinities become 0, since clamp would let NaN through.
    m_volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    ApplyVolume();
}

void SoundSource::SetMute(bool mute) {
    m_mute = mute;
    ApplyVolume();
}

void SoundSource::ApplyVolume() const {
    if (m_channel >= 0) {
        if (engine::Audio* audio = engine::Audio::Current()) {
            audio->SetVolume(m_channel, m_mute ? 0.0f : m_volume);
        }
    }
}

void SoundSource::Play() {
    // Frees the old channel first; otherwise its number would be overwritten and it could no
    // longer be stopped.
    Stop();
    if (!m_clip) {
        return;
    }
    m_playing = true;
    m_startTime = engine::Time::unscaledTimeAsDouble();
    if (engine::Audio* audio = engine::Audio::Current(); audio != nullptr && audio->isOpen()) {
        // The mixer plays at the clip's own rate; pitch only shortens or stretches how long
        // the source counts as busy.
        m_channel = audio->Play(m_clip->filePath(), m_mute ? 0.0f : m_volume, m_loop);
    }
}

void SoundSource::Stop() {
    if (m_channel >= 0) {
        if (engine::Audio* audio = engine::Audio::Current()) {
            audio->Stop(m_channel);
        }
    }
    m_channel = -1;
    m_playing = false;
}

bool SoundSource::isPlaying() const {
    if (!m_playing || !m_clip) {
        return false;
    }
    if (!m_loop) {
        // A 3 second clip at pitch 2 is busy for 1.5 seconds; pitch -2 counts the same, and 0
        // counts as 1 to avoid dividing by zero.
        const double speed = std::fabs(m_pitch) > 0.0f ? std::fabs(m_pitch) : 1.0;
        const double elapsed = engine::Time::unscaledTimeAsDouble() - m_startTime;
        if (elapsed >= m_clip->length() / speed) {
            return false;
        }
    }
    if (m_channel >= 0) {
        if (engine::Audio* audio = engine::Audio::Current()) {
            return audio->IsPlaying(m_channel);
        }
    }
    return true;
}
