/*
 * Supplies DownloadBase with the bundle-specific step: turning the bytes of a successful load into
 * an asset.
 */
#pragma once
// The downloader of asset bundles.

#include "app/download/DownloadBase.h"

class DownloadAssetBundle : public DownloadBase {
  public:
    std::string TAG() const override { return "【DownloadAssetBundle】"; }

  protected:
    LoadedAsset MakeLoadedAsset(const std::string& url, const std::string& bytes) override;
};
