// Data handles returned by Resources. Sprite and AudioClip carry the resolved file path; the
// interface backend decodes them through the loaders set with Resources::SetSpriteLoader /
// SetAudioLoader (called once, when the asset is first loaded) and keeps its decoded data in
// `userData`.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

struct TextAsset {
    std::string name;  // file name without folder and extension
    std::string path;  // resolved file path
    std::string text;
};

struct Sprite {
    std::string name;
    std::string resourcePath;  // as asked for, e.g. "Sprites/Tube"
    std::string path;          // resolved file, e.g. ".../Resources/Sprites/Tube.png"
    Vector2 size;              // pixels; filled by the sprite loader
    // Nine-slice borders in pixels: left, bottom, right, top (from "<file>.sprite.json").
    Vector4 border;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    std::shared_ptr<void> userData;  // the backend's texture
};

struct AudioClip {
    std::string name;
    std::string resourcePath;
    std::string path;
    float length = 0;  // seconds; filled by the audio loader
    std::shared_ptr<void> userData;
};

using TextAssetPtr = std::shared_ptr<const TextAsset>;
using SpritePtr = std::shared_ptr<Sprite>;
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
