#pragma once
// One download order of the download manager.

#include <functional>
#include <memory>
#include <string>

#include "app/download/AssetDownloadState.h"
#include "app/download/AssetType.h"

class DownloadDesc {
  public:
    using DoneCallback = std::function<void(DownloadDesc&)>;

    // The caller's key of the asset.
    std::string ID;
    std::string URL;
    // Write the received bytes to SavePath.
    bool IsSave2Local = false;
    // Full path of the local file.
    std::string SavePath;
    ::AssetType AssetType = ::AssetType::AssetBundle;
    AssetDownloadState State = AssetDownloadState::None;
    // Told when the order is done.
    DoneCallback Callback;
    // Failed attempts.
    int DownloadCount = 0;

    DownloadDesc() = default;
    DownloadDesc(std::string id, std::string url, bool isSave2Local, std::string savePath,
                 ::AssetType assetType, DoneCallback callback)
        : ID(std::move(id)),
          URL(std::move(url)),
          IsSave2Local(isSave2Local),
          SavePath(std::move(savePath)),
          AssetType(assetType),
          Callback(std::move(callback)) {}

    // A new order, also kept as the newest one in `desc`.
    static std::shared_ptr<DownloadDesc> GetDownloadDesc(std::string id, std::string url,
                                                         bool isSave2Local, std::string savePath,
                                                         ::AssetType assetType,
                                                         DoneCallback callback) {
        desc = std::make_shared<DownloadDesc>(std::move(id), std::move(url), isSave2Local,
                                              std::move(savePath), assetType, std::move(callback));
        return desc;
    }
    static inline std::shared_ptr<DownloadDesc> desc;
};
