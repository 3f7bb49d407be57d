#pragma once
// Stand-ins for the online start-up entry points that the launch calls before their services
// are in the build: the cloud start-up and remote configuration, the CDN loader, the social
// network service, the cheat console, the deep-link subscription and the level-set update.
// Each one logs once that its service is not available and does nothing else: no success
// callback ever runs, so the launch keeps every remote value at its default. A fetch through
// the CDN loader fails on the frame after it was asked for.
//
// The real services replace these one by one; their callers (app/launch/LaunchServices.cpp)
// are the only place that changes then.

#include <functional>
#include <string>

namespace pending {

// The tag of every line these stand-ins log.
inline constexpr const char* cfg_LogTag = "【Pending】";
inline constexpr const char* cfg_NotAvailable = "not available";

class FirebaseUtil {
  public:
    FirebaseUtil() = delete;
    // The cloud start-up: the dependency check never succeeds here, so successCallBack is
    // never called.
    static void InitFirebase(std::function<void()> successCallBack);
    // Remote configuration: nothing is fetched or activated, so onSuccess is never called.
    static void InitRemoteConfig(std::function<void()> onSuccess);
};

class WaterAssetLoader {
  public:
    WaterAssetLoader() = delete;
    static void Init();
    // Registers the CDN configuration default.
    static void InitCDNConfig();
    // Fetches the text at url: fails with "not available" on the frame after the call (at
    // once when no engine runs).
    static void LoadConfig(const std::string& url,
                           std::function<void(bool success, const std::string& text)> callback);
};

class FBService {
  public:
    FBService() = delete;
    // The social-network service.
    static void StartService();
};

class Share {
  public:
    Share() = delete;
    // Subscribes Share.OnDynamicLink to the cloud SDK's deep-link event.
    static void SubscribeDynamicLink();
};

class LocalConfigUpdate {
  public:
    LocalConfigUpdate() = delete;
    // The level-set update check (LocalConfigMgr.CheckIsNeedUpdate): only logs, at every call.
    static void CheckIsNeedUpdate();
};

// Forgets which stand-ins have logged already (tests).
void ResetPendingLogForTests();

}  // namespace pending
