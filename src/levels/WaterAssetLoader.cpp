/*
 * Gives static access to one shared CDN loader, made on first use. LoadConfig and GetFixedUrl call
 * Init before Loader and handle a null loader themselves: the first reports a failure, the second
 * hands the address back unchanged. InitCDNConfig only registers the default from the launch
 * settings; once CdnConfig has kept a successful read, a default registered later no longer
 * changes the configuration in use.
 */
#include "levels/WaterAssetLoader.h"

#include <exception>
#include <utility>

#include "app/launch/LaunchServices.h"
#include "engine/platform/Debug.h"
#include "levels/CDNLoader.h"
#include "levels/CdnConfig.h"

// The static is built at the first call and returned by reference, so Init can fill the same
// handle that Loader reads.
engine::Handle<CDNLoader>& WaterAssetLoader::LoaderHandle() {
    static engine::Handle<CDNLoader> loader;
    return loader;
}

CDNLoader* WaterAssetLoader::Loader() {
    return LoaderHandle().get();
}

void WaterAssetLoader::Init() {
    if (!LoaderHandle()) {
        LoaderHandle() = engine::Handle<CDNLoader>(CDNLoader::Create());
    }
}

void WaterAssetLoader::InitCDNConfig() {
    CdnConfig::Init(DefaultWaterCdnConfig());
}

std::string WaterAssetLoader::DefaultWaterCdnConfig() {
    return LaunchServices::Current().settings.DefaultCdnConfig();
}

void WaterAssetLoader::LoadConfig(const std::string& url,
                                  std::function<void(const std::string&)> onComplete,
                                  std::function<void(const std::string&)> onFail,
                                  std::function<void(float)> onProgress) {
    try {
        Init();
        CDNLoader* loader = Loader();
        if (loader == nullptr) {
            engine::Debug::Log("--- LoadConfig Error: the CDN loader cannot be made");
            if (onFail) {
                onFail("the CDN loader cannot be made");
            }
            return;
        }
        // The callbacks are moved only here, past the null check, because onFail is still needed
        // there.
        loader->LoadText(url, std::move(onComplete), std::move(onFail), std::move(onProgress));
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("--- LoadConfig Error: ") + e.what());
    }
}

std::string WaterAssetLoader::GetFixedUrl(const std::string& url, bool useFallback) {
    Init();
    CDNLoader* loader = Loader();
    return loader != nullptr ? loader->GetUrl(url, useFallback) : url;
}
