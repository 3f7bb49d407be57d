#include "sdk/cloud/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include "sdk/outbox/Outbox.h"

namespace cloud {

namespace {

void Write(nlohmann::json line) {
    outbox::Append(outbox::DefaultPath("analytics"), std::move(line));
}

}  // namespace

AnalyticsSdk& AnalyticsSdk::Instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

void AnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    collection_ = enabled;
    outbox::Append(outbox::DefaultPath("analytics"),
                   {{"kind", "collection"}, {"enabled", enabled}});
}

void AnalyticsSdk::SetSessionTimeoutDuration(std::int64_t seconds) {
    if (collection_)
        Write({{"kind", "session_timeout"}, {"seconds", seconds}});
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    if (collection_)
        Write({{"kind", "user_property"}, {"name", name}, {"value", value}});
}

void AnalyticsSdk::SetUserId(const std::string& userId) {
    if (collection_)
        Write({{"kind", "user_id"}, {"user_id", userId}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    if (!collection_)
        return;
    nlohmann::json params = nlohmann::json::object();
    for (const Parameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    Write({{"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

void AnalyticsSdk::SetCustomKey(const std::string& key, const std::string& value) {
    if (!crashCollection_)
        return;
    customKeys_[key] = value;
    outbox::Append(outbox::DefaultPath("crashlytics"),
                   {{"kind", "custom_key"}, {"key", key}, {"value", value}});
}

void AnalyticsSdk::SetCrashlyticsUserId(const std::string& userId) {
    if (!crashCollection_)
        return;
    outbox::Append(outbox::DefaultPath("crashlytics"), {{"kind", "user_id"}, {"user_id", userId}});
}

std::optional<std::string> AnalyticsSdk::CustomKey(const std::string& key) const {
    const auto it = customKeys_.find(key);
    if (it == customKeys_.end())
        return std::nullopt;
    return it->second;
}

}  // namespace cloud
