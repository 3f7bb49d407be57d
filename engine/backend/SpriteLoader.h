#pragma once
// Connects the resource handles (engine::Sprite, engine::AudioClip) to the backend: decodes
// a sprite's picture file into a Texture2D kept in its userData, fills in the size, and makes
// sprites from textures made at run time. InstallResourceLoaders() registers the decoding
// with Resources; a sprite that was loaded without it is decoded on first use.
#include <memory>

#include "engine/core/Math.h"
#include "engine/resources/Assets.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class SpriteLoader {
  public:
    static void InstallResourceLoaders();

    // Decodes sprite.path; false (with a log line) when the file cannot be read.
    static bool Decode(Sprite& sprite);
    // Fills a clip's length (when it can be decoded here); false when the file cannot be read.
    static bool DecodeAudio(AudioClip& clip);
    // The sprite's texture (decoded now if needed); null for a picture that cannot be read.
    static Texture2D* TextureOf(const Sprite& sprite);
    // A sprite showing the whole of a texture.
    static SpritePtr FromTexture(std::shared_ptr<Texture2D> texture, Vector2 pivot = {0.5f, 0.5f},
                                 float pixelsPerUnit = 100, Vector4 border = {});
    // A sprite straight from a picture file (outside the resource folders); null when missing.
    static SpritePtr LoadFile(const std::string& path);
};

}  // namespace engine
