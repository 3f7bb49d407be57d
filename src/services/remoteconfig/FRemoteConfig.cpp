/*
 * Runs fetch and activation as a chain of callbacks after registering the defaults. A good fetch
 * starts the activation, and only a successful activation raises the flag; each failure logs and
 * ends the chain without a retry.
 */
#include "services/remoteconfig/FRemoteConfig.h"

#include "diagnostics/GameLogExtension.h"
#include "sdk/cloud/RemoteConfig.h"

namespace ZorviFramework {

void FRemoteConfig::InitRemoteConfig() {
    InitSetDefaultParams();
    InitFetchDataAsync();
}

void FRemoteConfig::InitSetDefaultParams() {
    cloud::RemoteConfig::DefaultInstance().SetDefaultsAsync({});
}

void FRemoteConfig::InitFetchDataAsync() {
    // Both callbacks capture this, so the object has to outlive the fetch and the activation.
    cloud::RemoteConfig::DefaultInstance().FetchAsync(
        std::chrono::hours(cfg_DefaultCacheHours), [this](const cloud::TaskResult& fetch) {
            auto& config = cloud::RemoteConfig::DefaultInstance();
            if (fetch.IsCanceled || fetch.IsFaulted) {
                GameLogExtension::LogError(*this, "Fetch canceled or Fetch encountered an error");
                return;
            }
            // A task that ended without a fault does not by itself prove that the fetch succeeded,
            // so the SDK's status is checked as well.
            if (config.lastFetchStatus() != cloud::LastFetchStatus::Success) {
                GameLogExtension::LogError(*this, "LastFetchStatus is not Success");
                return;
            }
            config.ActivateAsync([this](const cloud::TaskResult& activate) {
                if (activate.IsCanceled || activate.IsFaulted) {
                    GameLogExtension::LogError(
                        *this, "Fetch ActivateAsync canceled or Fetch encountered an error");
                    return;
                }
                _isFetchRemoteConfigSuccess = true;
            });
        });
}

}  // namespace ZorviFramework
