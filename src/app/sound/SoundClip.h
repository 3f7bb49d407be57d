#pragma once

// A sound file the game can play: where it is and how long it lasts. The length is read
// from the file's header (Ogg Vorbis or RIFF WAVE), so it is known without a sound device;
// sources use it to know when a clip has finished playing.

#include <memory>
#include <optional>
#include <string>

#include "engine/resources/Assets.h"

class SoundClip {
  public:
    // The clip at a resource path without extension (a .wav or .ogg file below the
    // resource root), or null when there is no such file or it is not a sound we can read.
    static std::shared_ptr<const SoundClip> Load(const std::string& resourcePath);
    // The clip of a file, or null when it is missing or not a sound we can read.
    static std::shared_ptr<const SoundClip> FromFile(const std::string& filePath);

    // Length in seconds of an Ogg Vorbis or WAVE file; nothing when the header is unreadable.
    static std::optional<double> ReadLength(const std::string& filePath);

    SoundClip(std::string name, std::string filePath, double length);

    const std::string& name() const { return m_name; }
    const std::string& filePath() const { return m_filePath; }
    double length() const { return m_length; }

  private:
    std::string m_name;
    std::string m_filePath;
    double m_length = 0;
    engine::AudioClipPtr m_asset;  // the engine's handle, with the backend's decoded data
};
