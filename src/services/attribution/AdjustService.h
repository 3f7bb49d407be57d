#pragma once
// The attribution service: starts the attribution SDK with the settings asset's app token
// (when the ad SDK has initialised) and reports every ad-revenue payment to it.

#include "core/FrameworkSingleton.h"

namespace ads {
struct AdInfo;
}
namespace attribution {
enum class Environment;
enum class LogLevel;
}  // namespace attribution

namespace ZorviFramework {
class AdjustSetting;
namespace AD {
class ImpressionObject;
}

class AdjustService : public Singleton<AdjustService> {
  public:
    static constexpr const char* LOG_TAG = "[Adjust]";

    // With the settings asset's attribution part.
    void StartService();
    void StartService(const AdjustSetting& setting);
    // One ad-revenue payment; nothing for missing ad information.
    static void TrackAdjustRevenue(const ads::AdInfo* adInfo);
    // An impression as a mediation network reports it, with its own JSON text.
    static void TrackAdjustRevenue(const AD::ImpressionObject& impressionData);
    static void OnInterstitialAdRevenuePaidEvent(const ads::AdInfo* adInfo);
    static attribution::Environment GetAdjustEnvironment();
    static attribution::LogLevel GetAdjustLogLevel();

    // Not registered with the SDK (the game reacts to none of them).
    void OnAttributionChangedCallback() {}
    void OnEventSuccessCallback() {}
    void OnEventFailureCallback() {}
    void OnSessionSuccessCallback() {}
    void OnSessionFailureCallback() {}

  private:
    friend class Singleton<AdjustService>;
    AdjustService() = default;
};

}  // namespace ZorviFramework
