// The two placement rules of the ads, beside the catalogue they read.
#include "services/ad/ADService.h"
#include "services/remoteconfig/ConfigManager.h"
#include "storage/PlayerGlobalData.h"

using ZorviFramework::AD::ADService;

void ConfigManager::ShowInsertAd(const std::string& category) {
    ADService* ads = ADService::Instance();
    // The config record comes last, so it is read and parsed only once the other conditions hold.
    // The comparison is strict: with win_count 5, level 6 is the first to qualify.
    if (ads != nullptr && ADService::IsNetworkAvail() && ads->IsInitialized() &&
        PlayerGlobalData::Instance().Level() > Iads().win_count) {
        ads->ShowInterstitialAD(category, nullptr);
    }
}

void ConfigManager::ShowBannerAd() {
    ADService* ads = ADService::Instance();
    // With the built-in win_count of 1, the banner starts at level 2.
    if (ads != nullptr && ADService::IsNetworkAvail() && ads->IsInitialized() &&
        PlayerGlobalData::Instance().Level() > Bads().win_count) {
        ads->DisplayBanner();
    }
}
