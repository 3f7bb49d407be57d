#pragma once
// The entry point of level-file downloads: owns the CDN loader and the built-in default of
// the remote value "cdn_config". The default's storage prefix and CDN bases are build
// settings (RemoteConfigSettings) and can be replaced for a run (the settings file) before the
// default is registered.

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

class CDNLoader;

class WaterAssetLoader {
  public:
    WaterAssetLoader() = delete;

    // Creates the loader (a scene object "CDNLoader"); a second call keeps the first one.
    static void Init();
    // Registers DefaultWaterCdnConfig() as the default of "cdn_config".
    static void InitCDNConfig();
    // Downloads a text through the loader (made when missing); onComplete gets the text, or
    // onFail the error text of the last attempt, later and on the main thread.
    static void LoadConfig(const std::string& url,
                           std::function<void(const std::string&)> onComplete,
                           std::function<void(const std::string&)> onFail = nullptr,
                           std::function<void(float)> onProgress = nullptr);
    // The loader's address rewrite.
    static std::string GetFixedUrl(const std::string& url, bool useFallback);

    // The built-in "cdn_config": pretty-printed, members "replace", "main", "fallback",
    // "retry" (3) and "timeout" (90) in that order.
    static std::string DefaultWaterCdnConfig();
    // Replaces the storage prefix and the two CDN bases of the built-in default for this run.
    static void SetDefaultHosts(std::string storagePrefix, std::string main, std::string fallback);

    // The loader, or null before Init (and after its object was destroyed).
    static CDNLoader* Loader();

  private:
    struct Hosts {
        std::string storagePrefix = RemoteConfigSettings::StoragePrefix;
        std::string main = RemoteConfigSettings::CdnMain;
        std::string fallback = RemoteConfigSettings::CdnFallback;
    };
    static Hosts& DefaultHosts();
    static engine::Handle<CDNLoader>& LoaderHandle();
};
