#include "services/ad/ADService.h"

namespace ZorviFramework::AD {

ADService& ADService::Instance() {
    static ADService instance;
    return instance;
}

void ADService::StartService() {
    started_ = true;
}

void ADService::ShowInterstitialAD(const std::string& category,
                                   std::function<void()> dismissAction) {
    (void)dismissAction;  // no ad is ever shown, so it is never dismissed
    requests_.push_back("interstitial:" + category);
}

void ADService::ShowRewardedAD(const std::string& category, std::function<void()> rewardAction,
                               std::function<void(const std::string&)> failAction,
                               std::function<void()> dismissAction) {
    (void)rewardAction;
    (void)failAction;
    (void)dismissAction;
    requests_.push_back("rewarded:" + category);
}

void ADService::ShowMediationDebugger() {
    requests_.push_back("debugger");
}

}  // namespace ZorviFramework::AD
