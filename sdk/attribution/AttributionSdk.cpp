/*
 * Turns attribution calls into JSON lines appended to one outbox, with a single shared object
 * holding the configuration and the started flag. Start checks its input and sets both; the two
 * tracking calls only read the flag and stamp it on their lines, so they work before Start as
 * well. Input that fails a check is logged and leaves no line.
 */
#include "sdk/attribution/AttributionSdk.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/platform/Debug.h"
#include "sdk/outbox/Outbox.h"

namespace attribution {

namespace {

// Builds a JSON object from the pairs in order, so a repeated key keeps its last value: (a,1),
// (a,2) gives {"a":"2"}. Starting from object() makes an empty list come out as {} rather than
// null.
nlohmann::json Params(const std::vector<std::pair<std::string, std::string>>& params) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : params)
        out[key] = value;
    return out;
}

}  // namespace

const char* ToString(Environment environment) {
    return environment == Environment::Production ? "production" : "sandbox";
}

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

// Both refusals come before any state changes, so a call with an empty token can be followed by a
// valid one that succeeds.
bool AttributionSdk::Start(const Config& config) {
    if (started_) {
        engine::Debug::LogWarning("[Attribution] already started; second start ignored");
        return false;
    }
    if (config.appToken.empty()) {
        engine::Debug::LogError("[Attribution] no app token: not started");
        return false;
    }
    config_ = config;
    started_ = true;
    // Tokens are kept out of every output: the outbox says that there is one.
    outbox::Append(outbox::DefaultPath("attribution"),
                   {{"kind", "start"},
                    {"app_token_given", true},
                    {"environment", ToString(config.environment)},
                    {"log_level", static_cast<int>(config.logLevel)}});
    return true;
}

void AttributionSdk::TrackEvent(const Event& event) {
    if (event.token.empty()) {
        engine::Debug::LogError("[Attribution] an event without a token is not tracked");
        return;
    }
    outbox::Append(outbox::DefaultPath("attribution"),
                   {{"kind", "event"},
                    {"started", started_},
                    {"event", event.token},  // the event's code in the attribution service
                    {"callback_params", Params(event.callbackParameters)},
                    {"partner_params", Params(event.partnerParameters)}});
}

// The finite check is needed because JSON has no form for NaN or infinity. Zero and negative
// amounts pass it.
void AttributionSdk::TrackAdRevenue(const AdRevenue& revenue) {
    if (!std::isfinite(revenue.revenue)) {
        engine::Debug::LogError("[Attribution] ad revenue that is not a number is not tracked");
        return;
    }
    nlohmann::json line = {
        {"kind", "ad_revenue"},          {"started", started_},
        {"source", revenue.source},      {"revenue", revenue.revenue},
        {"currency", revenue.currency},  {"network", revenue.adRevenueNetwork},
        {"unit", revenue.adRevenueUnit}, {"placement", revenue.adRevenuePlacement}};
    // The payload goes in as one JSON string, not parsed, so malformed text cannot break the line;
    // when empty, the member is left out.
    if (!revenue.payload.empty())
        line["payload"] = revenue.payload;
    outbox::Append(outbox::DefaultPath("attribution"), std::move(line));
}

}  // namespace attribution
