/*
 * Keeps the play state of one source and mirrors it on a mixer channel when an Audio is current.
 * Play records the start time and asks for a channel; Stop, Update and isPlaying act on that
 * channel only while it still holds this clip, because the mixer reuses channel numbers.
 */
#include "engine/backend/AudioSource.h"

#include "engine/backend/Audio.h"
#include "engine/core/Time.h"

namespace engine {

void AudioSource::Awake() {
    if (playOnAwake && clip) {
        Play();
    }
}

void AudioSource::Play() {
    Stop();
    if (!clip) {
        return;
    }
    playing_ = true;
    startedAt_ = Time::unscaledTimeAsDouble();
    // A muted clip still starts, at volume 0, so unmuting lets Update make it heard partway
    // through.
    appliedVolume_ = mute ? 0.0f : volume;
    if (Audio* audio = Audio::Current()) {
        channel_ = audio->Play(clip->path, appliedVolume_, loop);
    }
}

void AudioSource::Stop() {
    if (Audio* audio = Audio::Current();
        audio != nullptr && channel_ >= 0 && clip && audio->ChannelPlays(channel_, clip->path)) {
        audio->Stop(channel_);
    }
    channel_ = -1;
    playing_ = false;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || mute) {
        return;
    }
    if (Audio* audio = Audio::Current()) {
        audio->Play(oneShot->path, volume * volumeScale, false);
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) {
        return false;
    }
    if (Audio* audio = Audio::Current(); audio != nullptr && channel_ >= 0) {
        return audio->ChannelPlays(channel_, clip->path);
    }
    if (loop) {
        return true;
    }
    // Without a channel the clock decides: a 2 second clip started at 10 stops counting as playing
    // at 12.
    return Time::unscaledTimeAsDouble() - startedAt_ < static_cast<double>(clip->length);
}

void AudioSource::Update() {
    const float wanted = mute ? 0.0f : volume;
    if (playing_ && wanted != appliedVolume_) {
        appliedVolume_ = wanted;
        if (Audio* audio = Audio::Current(); audio != nullptr && channel_ >= 0 && clip &&
                                             audio->ChannelPlays(channel_, clip->path)) {
            audio->SetVolume(channel_, wanted);
        }
    }
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
