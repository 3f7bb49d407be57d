#pragma once
// The instance form of remote configuration, used by the instance-form cloud start-up
// (FirebaseService): no defaults of its own, the SDK's default cache age, no callback and no
// event; success only sets its own flag, failures log through the object logger.

#include "core/FrameworkSingleton.h"

namespace ZorviFramework {

class FRemoteConfig : public Singleton<FRemoteConfig> {
  public:
    FRemoteConfig() = default;

    void InitRemoteConfig();
    // Registers an empty table of defaults.
    void InitSetDefaultParams();
    void InitRemoteConfigSetting() {}
    void InitFetchDataAsync();
    bool isFetchRemoteConfigSuccess() const { return _isFetchRemoteConfigSuccess; }

    // The cloud SDK's default cache age (12 hours).
    static constexpr int cfg_DefaultCacheHours = 12;

  private:
    bool _isFetchRemoteConfigSuccess = false;
};

}  // namespace ZorviFramework
