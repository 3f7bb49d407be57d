/*
 * Gives scripts a view of the simulated ad network and two ways to act on it, all through the one
 * SDK instance. The state function joins the SDK's own JSON with figures from the ad service. The
 * commands check their words first and touch the SDK only once these are accepted; a refusal
 * returns false with the reason in error.
 */
#include "hooks/AdHooks.h"

#include <cstdlib>
#include <optional>

#include "sdk/ads/MediationSdk.h"
#include "services/ad/ADService.h"

namespace hooks {

namespace {

using ZorviFramework::AD::ADService;

std::optional<ads::AdFormat> FormatNamed(const std::string& name) {
    for (ads::AdFormat f : {ads::AdFormat::Banner, ads::AdFormat::MRec, ads::AdFormat::Interstitial,
                            ads::AdFormat::Rewarded}) {
        // The SDK's own spelling decides, so a name must match ToString exactly, case included.
        if (name == ads::ToString(f))
            return f;
    }
    return std::nullopt;
}

// A number as a script writes it, "nan", "inf" and "1e308" included.
std::optional<double> NumberNamed(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1.5x" leaves end short of the text's
    // end and is refused. Empty text needs its own test: there end equals the start, which is also
    // the end, and it would pass as 0.
    if (text.empty() || end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

Json AdsState() {
    auto& sdk = ads::MediationSdk::Instance();
    Json j = sdk.StateJson();
    // Null until the service exists; the state then reports started as false and both retry counts
    // as 0.
    const ADService* service = ADService::InstanceExists() ? ADService::Instance() : nullptr;
    j["started"] = service != nullptr && service->isInitService();
    j["retry"] = {{"interstitial", service ? service->interstitialRetryAttempt() : 0},
                  {"rewarded", service ? service->rewardRetryAttempt() : 0}};
    j["revenue_pending"] = ADService::TchAD001RevValue();
    j["network"] = sdk.config().ToJson();
    return j;
}

bool AdNetwork(const Args& args, std::string& error) {
    if (args.size() != 2) {
        error = "usage: ad_network KEY JSON_VALUE (e.g. ad_network fill 0)";
        return false;
    }
    auto& sdk = ads::MediationSdk::Instance();
    Json merged = sdk.config().ToJson();
    // With exceptions turned off, bad JSON comes back as a discarded value. A string value needs
    // its quotes.
    const Json value = Json::parse(args[1], nullptr, false);
    if (value.is_discarded()) {
        error = "ad_network: \"" + args[1] + "\" is not a JSON value";
        return false;
    }
    // Without this test the assignment below would add a misspelt key as a new member.
    if (!merged.contains(args[0])) {
        error = "ad_network: no member \"" + args[0] + "\"";
        return false;
    }
    merged[args[0]] = value;
    std::vector<std::string> problems;
    // The whole configuration is rebuilt with one member changed: "fill 0" keeps all the other
    // current values. Any problem returns before Configure, so the running network stays as it
    // was.
    const ads::AdNetworkConfig config = ads::AdNetworkConfig::FromJson(merged, problems);
    if (!problems.empty()) {
        error = "ad_network: " + problems.front();
        return false;
    }
    sdk.Configure(config);
    return true;
}

bool AdEvent(const Args& args, std::string& error) {
    if (args.size() < 2 || args.size() > 3) {
        error = "usage: ad_event interstitial|rewarded|banner|mrec EVENT [REVENUE]";
        return false;
    }
    const auto format = FormatNamed(args[0]);
    if (!format) {
        error = "ad_event: no ad format \"" + args[0] + "\"";
        return false;
    }
    // Stays empty when no third word is given, which Emit can tell apart from a revenue of 0.
    std::optional<double> revenue;
    if (args.size() == 3) {
        revenue = NumberNamed(args[2]);
        if (!revenue) {
            error = "ad_event: \"" + args[2] + "\" is not a number";
            return false;
        }
    }
    return ads::MediationSdk::Instance().Emit(*format, args[1], revenue, error);
}

}  // namespace hooks
