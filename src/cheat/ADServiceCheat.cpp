/*
 * Fills the console's "AD" category with three unit-ID labels and a button that opens the
 * mediation debugger. Labels receive callbacks, so the settings are read when a callback runs, not
 * when CheatInit does.
 */
#include "cheat/CheatController.h"
#include "sdk/ads/MediationSdk.h"
#include "services/ZorviSettings.h"
#include "services/ad/ADService.h"

namespace ZorviFramework::AD {

namespace {

// Takes the getter as a member pointer so the three labels share one null check; without settings
// the label text is empty.
std::string UnitId(const std::string& (ADSetting::*id)() const) {
    const ZorviSettings* settings = ZorviSettings::Instance();
    return settings != nullptr ? (settings->ADSetting.*id)() : std::string();
}

}  // namespace

void ADService::CheatInit(CheatController& manager) {
    manager.AddMainTask("AD", "Banner ID").AppendLabel([] {
        return UnitId(&ADSetting::GetBannerID);
    });
    manager.AddMainTask("AD", "Inter ID").AppendLabel([] {
        return UnitId(&ADSetting::GetInterstitialID);
    });
    manager.AddMainTask("AD", "Reward ID").AppendLabel([] {
        return UnitId(&ADSetting::GetRewardedVideoID);
    });
    // The mediation debugger opens over the console.
    manager.AddCoveringTool([] { return ads::MediationSdk::Instance().IsMediationDebuggerOpen(); });
    manager.AddMainTask("AD", "广告").AppendButton("广告调试模式", [](CheatTask&) {
        if (ADService* service = Instance())
            service->ShowMediationDebugger();
    });
}

}  // namespace ZorviFramework::AD
