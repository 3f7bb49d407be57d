/*
 * Keeps one CDN loader in a function-local static handle, creates it on demand and passes text
 * downloads and address rewrites to it. A second static holds the default hosts, from which the
 * JSON text of the default CDN configuration is built. SetDefaultHosts has to run before
 * InitCDNConfig, because the text is put together from the hosts at the moment it is registered.
 */
#include "levelstore/WaterAssetLoader.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <utility>

#include "engine/platform/Debug.h"
#include "levelstore/CDNLoader.h"
#include "levelstore/CdnConfig.h"

engine::Handle<CDNLoader>& WaterAssetLoader::LoaderHandle() {
    static engine::Handle<CDNLoader> loader;
    return loader;
}

CDNLoader* WaterAssetLoader::Loader() {
    return LoaderHandle().get();
}

// The handle also tests false once the loader's object has been destroyed, so a later call makes a
// new loader instead of using a dead one.
void WaterAssetLoader::Init() {
    if (!LoaderHandle()) {
        LoaderHandle() = engine::Handle<CDNLoader>(CDNLoader::Create());
    }
}

void WaterAssetLoader::InitCDNConfig() {
    CdnConfig::Init(DefaultWaterCdnConfig());
}

WaterAssetLoader::Hosts& WaterAssetLoader::DefaultHosts() {
    static Hosts hosts;
    return hosts;
}

void WaterAssetLoader::SetDefaultHosts(std::string storagePrefix, std::string main,
                                       std::string fallback) {
    DefaultHosts() = Hosts{std::move(storagePrefix), std::move(main), std::move(fallback)};
}

std::string WaterAssetLoader::DefaultWaterCdnConfig() {
    const Hosts& hosts = DefaultHosts();
    // An ordered object keeps the members in the order of the format.
    nlohmann::ordered_json config;
    config["replace"] = nlohmann::ordered_json::array({hosts.storagePrefix});
    config["main"] = hosts.main;
    config["fallback"] = hosts.fallback;
    config["retry"] = 3;
    config["timeout"] = CdnConfig::DefaultTimeoutSeconds;
    return config.dump(2);
}

void WaterAssetLoader::LoadConfig(const std::string& url,
                                  std::function<void(const std::string&)> onComplete,
                                  std::function<void(const std::string&)> onFail,
                                  std::function<void(float)> onProgress) {
    try {
        Init();
        CDNLoader* loader = Loader();
        if (loader == nullptr) {
            // Without a loader, onFail runs at once, inside this call, and nothing is downloaded.
            engine::Debug::Log("--- LoadConfig Error: the CDN loader cannot be made");
            if (onFail) {
                onFail("the CDN loader cannot be made");
            }
            return;
        }
        loader->LoadText(url, std::move(onComplete), std::move(onFail), std::move(onProgress));
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("--- LoadConfig Error: ") + e.what());
    }
}

// When no loader can be made the address comes back unchanged, so the caller still has one to
// request.
std::string WaterAssetLoader::GetFixedUrl(const std::string& url, bool useFallback) {
    Init();
    CDNLoader* loader = Loader();
    return loader != nullptr ? loader->GetUrl(url, useFallback) : url;
}
