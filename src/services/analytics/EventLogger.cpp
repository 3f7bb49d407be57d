/*
 * Hands events to Analytics::Route once InitEventLogger has run; until then both LogEvent
 * overloads drop them and keep nothing for later.
 */
#include "services/analytics/EventLogger.h"

#include "sdk/cloud/AnalyticsSdk.h"

namespace ZorviFramework {

void EventLogger::InitEventLogger() {
    if (_defaultEventSetting.EnableFirebaseAnalytics) {
        auto& sdk = cloud::AnalyticsSdk::Instance();
        sdk.SetAnalyticsCollectionEnabled(true);
        sdk.SetUserProperty(Analytics::StdSignUpMethod, "Google");
        sdk.SetSessionTimeoutDuration(Analytics::cfg_SessionTimeoutSeconds);
    }
    _isInited = true;
}

void EventLogger::LogEvent(const std::string& eventName,
                           const std::optional<Analytics::EventSetting>& eventSetting) {
    if (!_isInited) {
        return;
    }
    // A given setting replaces the default as a whole, with no merging: passing {true, false,
    // false} leaves only the analytics service enabled. The null extras mark an event without
    // parameters.
    Analytics::Route(eventName, nullptr, eventSetting.value_or(_defaultEventSetting));
}

void EventLogger::LogEvent(const std::string& eventName, const Analytics::Extras& extras,
                           const std::optional<Analytics::EventSetting>& eventSetting) {
    if (!_isInited) {
        return;
    }
    Analytics::Route(eventName, &extras, eventSetting.value_or(_defaultEventSetting));
}

}  // namespace ZorviFramework
