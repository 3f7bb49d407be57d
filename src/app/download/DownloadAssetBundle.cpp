/*
 * Wraps a fetched body as an AssetBundle named after its address.
 */
#include "app/download/DownloadAssetBundle.h"

LoadedAsset DownloadAssetBundle::MakeLoadedAsset(const std::string& url, const std::string& bytes) {
    auto bundle = std::make_shared<AssetBundle>();
    std::string path = url.substr(0, url.find_first_of("?#"));
    bundle->name = path.substr(path.find_last_of('/') + 1);
    bundle->bytes = bytes;
    return bundle;
}
