/*
 * Routes download and load orders to the downloader of their asset kind. Both LoadAsset overloads
 * and Add2Download ask Item for that downloader, which is created on first request and remembered
 * in downloadDict. When Item gives null, the order is dropped without calling its callback.
 */
#include "app/download/DownloadMgr.h"

#include "app/download/DownloadAssetBundle.h"
#include "app/download/DownloadTexture.h"
#include "engine/core/GameObject.h"

DownloadBase* DownloadMgr::Item(AssetType assetType) {
    // An entry whose handle tests false counts as missing, so a new downloader is made and
    // replaces it.
    if (auto it = downloadDict.find(assetType); it != downloadDict.end() && it->second) {
        return it->second.get();
    }
    DownloadBase* downloader = nullptr;
    if (assetType == AssetType::Texture) {
        engine::GameObject* go = engine::GameObject::Create("DownloadTexture");
        engine::Object::DontDestroyOnLoad(go);
        downloader = go->AddComponent<DownloadTexture>();
    } else {
        engine::GameObject* go = engine::GameObject::Create("DownloadAssetBundle");
        engine::Object::DontDestroyOnLoad(go);
        downloader = go->AddComponent<DownloadAssetBundle>();
    }
    downloadDict[assetType] = engine::Handle<DownloadBase>(downloader);
    return downloader;
}

void DownloadMgr::Add2Download(std::shared_ptr<DownloadDesc> desc, bool priority) {
    if (desc) {
        // The kind is read from the order before the order is moved away, and a null order is
        // ignored.
        if (DownloadBase* downloader = Item(desc->AssetType)) {
            downloader->DownloadAsset(std::move(desc), priority);
        }
    }
}

void DownloadMgr::LoadAsset(AssetType assetType, const std::string& url,
                            std::function<void(const LoadedAsset&)> action) {
    if (DownloadBase* downloader = Item(assetType)) {
        downloader->LoadAsset(url, std::move(action), true);
    }
}

void DownloadMgr::LoadAsset(AssetType assetType, std::shared_ptr<LoadDesc> desc) {
    if (DownloadBase* downloader = Item(assetType)) {
        downloader->LoadAsset(std::move(desc), false);
    }
}
