/*
 * Turns the bytes fetched by the base class's load routine into the sprite given to the caller.
 */
#include "app/download/DownloadTexture.h"

#include "diagnostics/Debuger.h"
#include "engine/backend/ImageLoader.h"
#include "engine/backend/SpriteLoader.h"
#include "levelstore/CDNLoader.h"

LoadedAsset DownloadTexture::MakeLoadedAsset(const std::string& url, const std::string& bytes) {
    std::string error;
    std::shared_ptr<engine::Texture2D> texture = engine::ImageLoader::Decode(bytes, &error);
    if (!texture) {
        Debuger::LogWarning(TAG(), CDNLoader::RedactToken(url) + " is not a picture: " + error);
        // Undecodable bytes still yield a sprite, on a 100 by 100 texture, so the load's Action is
        // called either way.
        texture = std::make_shared<engine::Texture2D>(cfg_InitialSize, cfg_InitialSize);
    }
    return engine::SpriteLoader::FromTexture(std::move(texture), {0, 0});
}
