/*
 * Writes analytics calls as JSON lines to one outbox, gated by a single collection flag on the
 * shared object. Each call checks the flag when it is made, so whatever arrives while collection
 * is off is dropped, not held for later.
 */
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

// Writes its line without looking at the flag, so switching off is recorded too.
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
    // The visitor stores each value under its own JSON type: the integer 3 becomes 3, the string
    // "3" stays quoted. A repeated name keeps the last value.
    for (const Parameter& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    Write({{"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

}  // namespace cloud
