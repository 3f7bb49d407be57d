/*
 * Turns crash-reporting calls into JSON lines and appends them to the "crash" outbox. The setters
 * and log calls build a line and pass it to Record, which drops it while collection is off. The
 * switch is atomic and starts off.
 */
#include "sdk/cloud/Crashlytics.h"

#include <atomic>

#include "sdk/outbox/Outbox.h"

namespace cloud {

namespace {

std::atomic<bool>& Enabled() {
    static std::atomic<bool> enabled{false};
    return enabled;
}

void Record(nlohmann::json line) {
    if (!Enabled())
        return;
    line["service"] = "crash";
    outbox::AppendLater(outbox::DefaultPath("crash"), std::move(line));
}

}  // namespace

void Crashlytics::SetCrashlyticsCollectionEnabled(bool enabled) {
    Enabled() = enabled;
    // Written directly instead of through Record, so that switching collection off also leaves a
    // line.
    outbox::AppendLater(outbox::DefaultPath("crash"),
                        {{"service", "crash"}, {"kind", "collection"}, {"enabled", enabled}});
}

bool Crashlytics::IsCrashlyticsCollectionEnabled() {
    return Enabled();
}

void Crashlytics::SetUserId(const std::string& userId) {
    Record({{"kind", "user_id"}, {"userId", userId}});
}

void Crashlytics::SetCustomKey(const std::string& key, const std::string& value) {
    Record({{"kind", "custom_key"}, {"key", key}, {"value", value}});
}

void Crashlytics::Log(const std::string& message) {
    Record({{"kind", "log"}, {"message", message}});
}

void Crashlytics::LogException(const std::string& exception) {
    Record({{"kind", "exception"}, {"exception", exception}});
}

}  // namespace cloud
