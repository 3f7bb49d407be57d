#pragma once
// One load order of the download manager: fetch an asset and hand the caller a ready object.

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/download/AssetBundle.h"
#include "engine/resources/Assets.h"

// What a load hands over: an asset bundle, or a sprite made from a picture.
using LoadedAsset = std::variant<std::shared_ptr<AssetBundle>, std::shared_ptr<engine::Sprite>>;

class LoadDesc {
  public:
    std::string URL;
    std::function<void(const LoadedAsset&)> Action;
};
