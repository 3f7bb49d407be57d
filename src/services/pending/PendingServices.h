#pragma once
// Stand-ins for the level-content entry points that the launch calls before their parts are in
// the build: the CDN loader and the level-set update. Each one logs that its part is not
// available and does nothing else. A fetch through the CDN loader fails on the frame after it
// was asked for.

#include <functional>
#include <string>

namespace pending {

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

class LocalConfigUpdate {
  public:
    LocalConfigUpdate() = delete;
    // The level-set update check (LocalConfigMgr.CheckIsNeedUpdate): only logs, at every call.
    static void CheckIsNeedUpdate();
};

}  // namespace pending
