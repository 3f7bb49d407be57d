#pragma once
// The downloader of pictures: a load hands over a sprite covering the whole decoded picture,
// with its pivot at the lower-left corner.

#include "app/download/DownloadBase.h"

class DownloadTexture : public DownloadBase {
  public:
    // The size of the texture a picture is decoded into; bytes that are not a picture leave
    // it as it is.
    static constexpr int cfg_InitialSize = 100;

    std::string TAG() const override { return "【DownloadTexture】"; }

  protected:
    LoadedAsset MakeLoadedAsset(const std::string& url, const std::string& bytes) override;
};
