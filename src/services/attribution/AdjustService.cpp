/*
 * Starts the attribution SDK with an app token and turns ad payments into its revenue records.
 * StartService() takes its setting from the settings asset and passes it to the overload that
 * builds the config. The two TrackAdjustRevenue overloads fill the same kind of record from
 * different ad sources and hand it to the one SDK instance. They are static and do not check
 * whether StartService has run.
 */
#include "services/attribution/AdjustService.h"

#include "diagnostics/GameLogExtension.h"
#include "sdk/ads/AdTypes.h"
#include "sdk/attribution/AttributionSdk.h"
#include "services/ZorviSettings.h"
#include "services/ad/ImpressionObject.h"

namespace ZorviFramework {

void AdjustService::StartService() {
    const ZorviSettings* settings = ZorviSettings::Instance();
    // Without a settings asset a default-constructed setting goes in, and the token check in the
    // overload decides whether the SDK starts.
    StartService(settings != nullptr ? settings->AdjustSetting : AdjustSetting{});
}

void AdjustService::StartService(const AdjustSetting& setting) {
    const std::string& token = setting.GetAppToken();
    if (token.empty()) {
        GameLogExtension::LogError(*this, "Adjust没有设置token，无法进行初始化");
        return;
    }
    attribution::Config config;
    config.appToken = token;
    config.environment = GetAdjustEnvironment();
    config.logLevel = GetAdjustLogLevel();
    attribution::AttributionSdk::Instance().Start(config);
}

void AdjustService::TrackAdjustRevenue(const ads::AdInfo* adInfo) {
    if (adInfo == nullptr) {
        return;
    }
    attribution::AdRevenue record;
    record.source = "applovin_max_sdk";
    record.revenue = adInfo->revenue;
    // The currency is fixed here, so adInfo->revenue has to be an amount in US dollars; the
    // impression overload takes the currency from its data instead.
    record.currency = "USD";
    record.adRevenueNetwork = adInfo->networkName;
    record.adRevenueUnit = adInfo->adUnitIdentifier;
    record.adRevenuePlacement = adInfo->placement;
    attribution::AttributionSdk::Instance().TrackAdRevenue(record);
}

void AdjustService::TrackAdjustRevenue(const AD::ImpressionObject& impressionData) {
    attribution::AdRevenue record;
    record.source = "mopub";
    record.revenue = impressionData.publisher_revenue;
    record.currency = impressionData.currency;
    record.adRevenueNetwork = impressionData.network_name;
    record.adRevenueUnit = impressionData.adunit_id;
    record.adRevenuePlacement = impressionData.network_placement_id;
    record.payload = impressionData.ToJson();
    attribution::AttributionSdk::Instance().TrackAdRevenue(record);
}

void AdjustService::OnInterstitialAdRevenuePaidEvent(const ads::AdInfo* adInfo) {
    TrackAdjustRevenue(adInfo);
}

attribution::Environment AdjustService::GetAdjustEnvironment() {
    return attribution::Environment::Production;
}

attribution::LogLevel AdjustService::GetAdjustLogLevel() {
    return attribution::LogLevel::Suppress;
}

}  // namespace ZorviFramework
