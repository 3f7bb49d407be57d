#pragma once
// The asset download manager: one downloader per asset kind, each on its own scene object
// ("DownloadAssetBundle", "DownloadTexture"), made on first use.

#include <map>
#include <memory>
#include <string>

#include "app/download/DownloadBase.h"
#include "core/Singleton.h"
#include "engine/core/Object.h"

// The scene's single "DownloadMgr" component (one placed in the scene, or made on first use),
// kept across scene loads.
class DownloadMgr : public Singleton<DownloadMgr> {
  public:
    // The downloader of `assetType`, made on first use; null without a running engine.
    DownloadBase* Item(AssetType assetType);
    void Add2Download(std::shared_ptr<DownloadDesc> desc, bool priority);
    // A load order with priority.
    void LoadAsset(AssetType assetType, const std::string& url,
                   std::function<void(const LoadedAsset&)> action);
    // The given load order, at the back of its queue.
    void LoadAsset(AssetType assetType, std::shared_ptr<LoadDesc> desc);

  private:
    std::map<AssetType, engine::Handle<DownloadBase>> downloadDict;
};
