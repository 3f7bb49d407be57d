/*
 * Turns picture and sound files into ready resource handles. A sprite's decoded texture sits in
 * its userData, which also serves as the mark that decoding is done. Loading through Resources,
 * LoadFile and first use through TextureOf all end in Decode, while FromTexture fills userData
 * itself. Clips take their length from the open sound device, or from the WAV data when there is
 * none.
 */
#include "engine/backend/SpriteLoader.h"

#include <SDL.h>

#include <filesystem>

#include "engine/backend/Audio.h"
#include "engine/backend/BackendLog.h"
#include "engine/backend/ImageLoader.h"
#include "engine/resources/Resources.h"

namespace engine {

void SpriteLoader::InstallResourceLoaders() {
    Resources::SetSpriteLoader([](Sprite& s) { return Decode(s); });
    Resources::SetAudioLoader([](AudioClip& c) { return DecodeAudio(c); });
}

bool SpriteLoader::Decode(Sprite& sprite) {
    // Filled userData ends the call before the path check, so a sprite made by FromTexture, which
    // is given no path, counts as decoded.
    if (sprite.userData) {
        return true;
    }
    if (sprite.path.empty()) {
        return false;
    }
    std::shared_ptr<Texture2D> texture = ImageLoader::Instance().Load(sprite.path);
    if (!texture) {
        return false;
    }
    sprite.size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Set only on success: after a failed load userData stays empty, and TextureOf tries the file
    // again on its next call.
    sprite.userData = texture;
    return true;
}

bool SpriteLoader::DecodeAudio(AudioClip& clip) {
    // A device still opening in the background is not waited for: the clip is then checked as
    // without one, and decoded when it is first played.
    if (Audio* audio = Audio::Current(); audio != nullptr && audio->openNow()) {
        if (!audio->Preload(clip.path)) {
            return false;
        }
        clip.length = audio->Length(clip.path);
        return true;
    }
    // Without a sound device only the file's presence and a WAV's length can be checked.
    if (!std::filesystem::exists(clip.path)) {
        backend_log::Warning("cannot load sound " + clip.path + ": no such file");
        return false;
    }
    if (std::filesystem::path(clip.path).extension() == ".wav") {
        SDL_AudioSpec format;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(clip.path.c_str(), &format, &buffer, &length) == nullptr) {
            backend_log::Warning("cannot load sound " + clip.path + ": " + SDL_GetError());
            return false;
        }
        // Bytes of one sample frame over all channels: 16-bit stereo gives 16 / 8 * 2 = 4. At
        // 44100 Hz, 352800 bytes then last 352800 / (44100 * 4) = 2 seconds.
        const int bytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
        clip.length = format.freq > 0 && bytes > 0
                          ? static_cast<float>(length) / static_cast<float>(format.freq * bytes)
                          : 0.0f;
        SDL_FreeWAV(buffer);
    }
    // Files with another extension pass on presence alone, and their length is left as it was.
    return true;
}

Texture2D* SpriteLoader::TextureOf(const Sprite& sprite) {
    if (!sprite.userData && !sprite.path.empty()) {
        // Decoding fills in a sprite the caller sees as const, so the object itself must not be
        // declared const.
        Decode(const_cast<Sprite&>(sprite));
    }
    // The sprite keeps ownership; the pointer is good only while something still holds the
    // texture.
    return static_cast<Texture2D*>(sprite.userData.get());
}

SpritePtr SpriteLoader::FromTexture(std::shared_ptr<Texture2D> texture, Vector2 pivot,
                                    float pixelsPerUnit, Vector4 border) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        sprite->name = texture->name;
        sprite->size = {static_cast<float>(texture->width()),
                        static_cast<float>(texture->height())};
    }
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    sprite->border = border;
    // Moved last, because the name and size above are read from the texture.
    sprite->userData = std::move(texture);
    return sprite;
}

SpritePtr SpriteLoader::LoadFile(const std::string& path) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = path;
    sprite->name = std::filesystem::path(path).stem().string();
    if (!Decode(*sprite)) {
        return nullptr;
    }
    return sprite;
}

}  // namespace engine
