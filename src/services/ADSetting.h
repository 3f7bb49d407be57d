#pragma once
// The advertising part of the settings asset: the mediation SDK key and the ad-unit ids.
// The getters answer the Android ids, which the game uses on every platform.

#include <string>

#include "engine/resources/FieldReader.h"

namespace ZorviFramework {

class ADSetting {
  public:
    std::string SDK_KEY;
    std::string Android_Banner_ID;
    std::string Android_Interstitial_ID;
    std::string Android_Rewarded_ID;
    std::string IOS_Banner_ID;
    std::string IOS_Interstitial_ID;
    std::string IOS_Rewarded_ID;

    const std::string& GetBannerID() const { return Android_Banner_ID; }
    const std::string& GetInterstitialID() const { return Android_Interstitial_ID; }
    const std::string& GetRewardedVideoID() const { return Android_Rewarded_ID; }

    void Deserialize(engine::FieldReader& reader) {
        reader.Read("SDK_KEY", SDK_KEY);
        reader.Read("Android_Banner_ID", Android_Banner_ID);
        reader.Read("Android_Interstitial_ID", Android_Interstitial_ID);
        reader.Read("Android_Rewarded_ID", Android_Rewarded_ID);
        reader.Read("IOS_Banner_ID", IOS_Banner_ID);
        reader.Read("IOS_Interstitial_ID", IOS_Interstitial_ID);
        reader.Read("IOS_Rewarded_ID", IOS_Rewarded_ID);
    }
};

}  // namespace ZorviFramework
