#pragma once
// STANDIN: the advertising service until the ad-mediation wrapper is built: the
// operations the game calls, with the least behaviour. The SDK never initialises here, so no
// ad is ever ready, nothing is shown and no callback runs; each request is remembered so that
// the callers' side can be checked.

#include <functional>
#include <string>
#include <vector>

class CheatController;

namespace ZorviFramework::AD {

class ADService {
  public:
    static ADService& Instance();

    // Adds the "AD" tasks to the cheat console: the three ad-unit ids and the mediation
    // debugger.
    static void CheatInit(CheatController& manager);

    void StartService();
    bool IsInitialized() const { return false; }
    void RequestInterstitialAD() {}
    void RequestRewardedAD() {}
    bool IsInterstitialADReady() const { return false; }
    bool IsRewardedADReady() const { return false; }
    void ShowInterstitialAD(const std::string& category, std::function<void()> dismissAction);
    void ShowRewardedAD(const std::string& category, std::function<void()> rewardAction,
                        std::function<void(const std::string&)> failAction,
                        std::function<void()> dismissAction);
    void RequestBannerAD() {}
    void DisplayBanner() {}
    void HideBanner() {}
    void DestroyBanner() {}
    // STANDIN: the mediation SDK's debugger; logs until the ad SDK stand-in exists.
    void ShowMediationDebugger();

    // What was asked for, oldest first ("interstitial:GameNew", "rewarded:undo_add").
    const std::vector<std::string>& Requests() const { return requests_; }
    bool started() const { return started_; }

  private:
    ADService() = default;
    std::vector<std::string> requests_;
    bool started_ = false;
};

}  // namespace ZorviFramework::AD
